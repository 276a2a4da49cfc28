#pragma once
// Engine material names made from host material names.

#include <string>

// `name` with every white-space character turned into "_".
std::string whiteSpaceToUnderscore(const std::string& name);

// The name of an entry of a multi/sub-object material: "parent/sub" through
// whiteSpaceToUnderscore, prefixed with "__GESSO_" in engine-material mode, else with
// "__HALYARD_" in live material mode, else bare.
std::string subMaterialName(const std::string& parentName, const std::string& subName,
                            bool engineMaterialMode, bool liveMaterialMode);
