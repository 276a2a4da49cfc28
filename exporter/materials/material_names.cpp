#include "exporter/materials/material_names.h"

#include <cctype>
#include <cstdio>

namespace {

bool hexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Whether the character at `i` of `name` is one a material script cannot carry as it is.
bool needsEscape(const std::string& name, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\')
        return true;
    // "//" and "/*" open a comment where a word starts, so the name would vanish.
    if (c == '/' && i == 0 && name.size() > 1 && (name[1] == '/' || name[1] == '*'))
        return true;
    // A "%" before two hex digits would read as one of the escapes made here.
    return c == '%' && i + 2 < name.size() && hexDigit(name[i + 1]) && hexDigit(name[i + 2]);
}

} // namespace

std::string scriptSafeMaterialName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            out += '_';
        } else if (needsEscape(name, i)) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string subMaterialName(const std::string& parentName, const std::string& subName,
                            bool engineMaterialMode, bool liveMaterialMode) {
    const std::string name = scriptSafeMaterialName(parentName + "/" + subName);
    if (engineMaterialMode)
        return "__GESSO_" + name;
    if (liveMaterialMode)
        return "__HALYARD_" + name;
    return name;
}
