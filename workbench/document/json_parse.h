#pragma once
// Parsing the text of a scene document. Every fault is a DocumentError: a syntax error ("not valid
// JSON: " and the parser's line and column), a number beyond the range of a double (with the JSON
// pointer of the value, like any other bad value), and arrays and objects nested deeper than
// kMaxJsonNesting (with the pointer of the first one too deep). Readers walk nested values
// recursively, so the nesting limit keeps a hostile document from exhausting the stack.

#include <string>

#include <nlohmann/json.hpp>

namespace workbench {

// Levels of arrays and objects, the document's own object being the first.
constexpr int kMaxJsonNesting = 256;

// Parses `text`, the contents of `file` (named in errors only).
nlohmann::json parseDocumentJson(const std::string& text, const std::string& file);

} // namespace workbench
