// The parser of scene document text: numbers past a double and nesting past the limit are
// refused with the JSON pointer of the value, syntax errors as before, and a good text gives the
// value nlohmann's own parser gives.

#include <gtest/gtest.h>

#include "workbench/document/document_error.h"
#include "workbench/document/json_parse.h"

namespace {

std::string nested(int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') +
           std::string(static_cast<std::size_t>(levels), ']');
}

TEST(DocumentJson, RefusesWithThePlaceOfTheValue) {
    struct Case {
        std::string text;
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {R"({"nodes": [{"name": "a"}, {"name": "b", "position": [0, 1e400, 0]}]})", "/nodes/1/position/1",
         "the number 1e400 is beyond the range of a double"},
        {R"({"a/b": {"~": -1e999}})", "/a~1b/~0", "the number -1e999 is beyond the range of a double"},
        {"1e400", "", "the number 1e400 is beyond the range of a double"},
        {R"({"list": [[1], [2], [)" + std::string(400, '9') + "]]}", "/list/2/0",
         "beyond the range of a double"},
        {R"({"p": )" + nested(100000) + "}",
         "/p" +
             [] {
                 std::string p;
                 for (int i = 0; i < 255; ++i)
                     p += "/0";
                 return p;
             }(),
         "arrays and objects nested deeper than 256 levels"},
        {R"({"a": [1, 2,]})", "", "not valid JSON"},
        {"", "", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        try {
            workbench::parseDocumentJson(c.text, "doc.json");
            ADD_FAILURE() << "accepted";
        } catch (const workbench::DocumentError& e) {
            EXPECT_EQ(e.file(), "doc.json");
            EXPECT_EQ(e.path(), c.path);
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
        }
    }
}

TEST(DocumentJson, GivesWhatTheLibraryGives) {
    const std::string texts[] = {
        R"({"format": "x", "n": [1, -2, 3.5, 1e300, 1e-400, 18446744073709551615, true, null,
            {"k": {"deep": [[[]]]}, "k": "again"}], "s": "\u00e9"})",
        // The deepest nesting allowed: the object and 255 arrays.
        "{\"q\": " + nested(255) + "}",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(workbench::parseDocumentJson(text, "doc.json"), nlohmann::json::parse(text));
}

} // namespace
