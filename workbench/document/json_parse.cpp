/*
 * Feeds the text to nlohmann's SAX parser and builds the value in place from its events. The stack
 * of open containers serves two ends: its top tells where the next value goes, and read from
 * bottom to top it gives the JSON pointer for an error. Faults leave the handlers as
 * DocumentError, so the value is taken out only after a complete parse.
 */
#include "workbench/document/json_parse.h"

#include <vector>

#include "workbench/document/document_error.h"

namespace workbench {

using nlohmann::json;

namespace {

// Builds the value as nlohmann's own parser does, keeping the JSON pointer of the value being read.
class Builder : public nlohmann::json_sax<json> {
public:
    explicit Builder(const std::string& file) : file_(file) {}

    json take() { return std::move(root_); }

    bool null() override { return add(json(nullptr)); }
    bool boolean(bool v) override { return add(json(v)); }
    bool number_integer(number_integer_t v) override { return add(json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return add(json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return add(json(v)); }
    bool string(string_t& v) override { return add(json(std::move(v))); }
    bool binary(binary_t& v) override { return add(json::binary(std::move(v))); }

    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& k) override {
        // The key arrives before its value; it is kept here for slot() to store under and for
        // pointer() to name.
        levels_.back().key = k;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) override {
        // 406: a number the parser read as infinite.
        if (e.id == 406)
            throw DocumentError(file_, pointer(), "the number " + token + " is beyond the range of a double");
        throw DocumentError(file_, "", std::string("not valid JSON: ") + e.what());
    }

private:
    struct Level {
        // Points into the tree under root_. It stays valid while the level is open, because the
        // parent gets no further element until this container is closed.
        json* value;
        std::string key; // the member being read, for an object
    };

    // Where the next value goes.
    json* slot() {
        if (levels_.empty())
            return &root_;
        Level& level = levels_.back();
        if (level.value->is_array()) {
            // A null holds the place until the caller overwrites it.
            level.value->push_back(nullptr);
            return &level.value->back();
        }
        // A repeated key finds the same slot, so the last value given wins.
        return &(*level.value)[level.key];
    }
    bool add(json v) {
        *slot() = std::move(v);
        return true;
    }
    bool open(json container) {
        // Must come before slot(), which would already append a placeholder and make pointer() one
        // index too high. With 256 levels open, the next container is refused, even an empty one.
        if (levels_.size() >= static_cast<std::size_t>(kMaxJsonNesting))
            throw DocumentError(file_, pointer(),
                                "arrays and objects nested deeper than " + std::to_string(kMaxJsonNesting) +
                                    " levels");
        json* at = slot();
        *at = std::move(container);
        levels_.push_back({at, {}});
        return true;
    }
    bool close() {
        // Nothing needs to be stored: the container was filled where it stands in the tree.
        levels_.pop_back();
        return true;
    }

    // The JSON pointer of the value about to be read.
    std::string pointer() const {
        // For {"a": [1, [2, and a bad value next, the outer array has size 2 and gives 1, the
        // inner has size 1 and gives 1: "/a/1/1".
        std::string p;
        for (std::size_t i = 0; i < levels_.size(); ++i) {
            const Level& level = levels_[i];
            p += '/';
            if (level.value->is_array()) {
                // An outer array holds the open container as its last element already.
                const bool innermost = i + 1 == levels_.size();
                p += std::to_string(level.value->size() - (innermost ? 0 : 1));
                continue;
            }
            for (char c : level.key)
                p += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        }
        return p;
    }

    const std::string& file_;
    json root_;
    std::vector<Level> levels_;
};

} // namespace

json parseDocumentJson(const std::string& text, const std::string& file) {
    Builder builder(file);
    // The result needs no check, as parse_error() throws and the other handlers return true.
    json::sax_parse(text, &builder);
    return builder.take();
}

} // namespace workbench
