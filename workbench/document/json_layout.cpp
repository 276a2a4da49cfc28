#include "workbench/document/json_layout.h"

namespace workbench {

namespace {

constexpr size_t kLineWidth = 100;

// nlohmann's compact form has no spaces; one after each comma and colon reads better.
std::string oneLine(const nlohmann::json& v) {
    if (v.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i)
            out += (i ? ", " : "") + oneLine(v[i]);
        return out + "]";
    }
    if (v.is_object()) {
        std::string out = "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            out += (first ? "" : ", ") + nlohmann::json(it.key()).dump() + ": " + oneLine(it.value());
            first = false;
        }
        return out + "}";
    }
    return v.dump();
}

void layout(const nlohmann::json& v, size_t indent, std::string& out) {
    std::string flat = oneLine(v);
    if (flat.size() + indent <= kLineWidth || !v.is_structured() || v.empty()) {
        out += flat;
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

} // namespace

std::string layoutJson(const nlohmann::json& value) {
    std::string out;
    layout(value, 0, out);
    return out + "\n";
}

} // namespace workbench
