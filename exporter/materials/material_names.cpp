#include "exporter/materials/material_names.h"

#include <cctype>

std::string whiteSpaceToUnderscore(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (std::isspace(static_cast<unsigned char>(c)))
            c = '_';
    return out;
}

std::string subMaterialName(const std::string& parentName, const std::string& subName,
                            bool engineMaterialMode, bool liveMaterialMode) {
    const std::string name = whiteSpaceToUnderscore(parentName + "/" + subName);
    if (engineMaterialMode)
        return "__GESSO_" + name;
    if (liveMaterialMode)
        return "__HALYARD_" + name;
    return name;
}
