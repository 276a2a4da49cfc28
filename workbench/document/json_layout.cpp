#include "workbench/document/json_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "workbench/document/document_error.h"

namespace workbench {

namespace {

constexpr size_t kLineWidth = 100;

// Numbers are most of a mesh; nlohmann's dump per value is slow for them, to_chars is not.
void scalar(const nlohmann::json& v, std::string& out) {
    char text[64];
    char* end = nullptr;
    if (v.is_number_float()) {
        end = std::to_chars(text, text + sizeof text, v.get<double>()).ptr;
        if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
            *end++ = '.';
            *end++ = '0';
        }
    } else if (v.is_number_unsigned()) {
        end = std::to_chars(text, text + sizeof text, v.get<std::uint64_t>()).ptr;
    } else if (v.is_number_integer()) {
        end = std::to_chars(text, text + sizeof text, v.get<std::int64_t>()).ptr;
    } else {
        out += v.dump();
        return;
    }
    out.append(text, end);
}

// nlohmann's compact form has no spaces; one after each comma and colon reads better.
void oneLine(const nlohmann::json& v, std::string& out) {
    if (v.is_array()) {
        out += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i)
                out += ", ";
            oneLine(v[i], out);
        }
        out += ']';
    } else if (v.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first)
                out += ", ";
            first = false;
            out += nlohmann::json(it.key()).dump();
            out += ": ";
            oneLine(it.value(), out);
        }
        out += '}';
    } else {
        scalar(v, out);
    }
}

// Whether the one-line form of v takes at most `budget` characters, found without building it
// (a large mesh would otherwise be flattened once per level of nesting).
bool fits(const nlohmann::json& v, long& budget) {
    if (v.is_array()) {
        budget -= 2;
        for (size_t i = 0; i < v.size() && budget >= 0; ++i) {
            budget -= i ? 2 : 0;
            if (!fits(v[i], budget))
                return false;
        }
        return budget >= 0;
    }
    if (v.is_object()) {
        budget -= 2;
        bool first = true;
        for (auto it = v.begin(); it != v.end() && budget >= 0; ++it) {
            budget -= static_cast<long>(it.key().size()) + 4 + (first ? 0 : 2);
            first = false;
            if (!fits(it.value(), budget))
                return false;
        }
        return budget >= 0;
    }
    std::string text;
    scalar(v, text);
    budget -= static_cast<long>(text.size());
    return budget >= 0;
}

void layout(const nlohmann::json& v, size_t indent, std::string& out) {
    long budget = static_cast<long>(kLineWidth) - static_cast<long>(indent);
    if (!v.is_structured() || v.empty() || fits(v, budget)) {
        oneLine(v, out);
        return;
    }
    const std::string pad(indent + 2, ' ');
    if (v.is_array()) {
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out += pad;
            layout(v[i], indent + 2, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "]";
        return;
    }
    out += "{\n";
    size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
        out += pad + nlohmann::json(it.key()).dump() + ": ";
        layout(it.value(), indent + 2, out);
        out += i + 1 < v.size() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "}";
}

// A key as a JSON pointer token: "~" becomes "~0", "/" becomes "~1".
std::string pointerToken(const std::string& key) {
    std::string out;
    for (char c : key)
        out += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
    return out;
}

// JSON has no text for infinities and NaN: a document holding one could not be read back.
void requireFinite(const nlohmann::json& v, const std::string& pointer) {
    if (v.is_number_float() && !std::isfinite(v.get<double>()))
        throw DocumentError({}, pointer, "not a finite number; the document is not written");
    if (v.is_array())
        for (size_t i = 0; i < v.size(); ++i)
            requireFinite(v[i], pointer + "/" + std::to_string(i));
    else if (v.is_object())
        for (auto it = v.begin(); it != v.end(); ++it)
            requireFinite(it.value(), pointer + "/" + pointerToken(it.key()));
}

} // namespace

std::string layoutJson(const nlohmann::json& value) {
    requireFinite(value, "");
    std::string out;
    layout(value, 0, out);
    return out + "\n";
}

} // namespace workbench
