#pragma once
// Engine material names made from host material names.

#include <string>

// The engine name of the host material name `name`, one that the engine's script compiler reads
// back exactly from a written material script (the serializer quotes a name with braces, colons
// or "$"): every white-space character becomes "_"; the characters a script cannot carry (a
// quote, a backslash, control characters), a "/" that would open a comment at the start and a
// "%" that would read as an escape become "%" and two hex digits. Two host names that differ
// other than in white space give two engine names.
std::string scriptSafeMaterialName(const std::string& name);

// The name of an entry of a multi/sub-object material: "parent/sub" through
// scriptSafeMaterialName, prefixed with "__GESSO_" in engine-material mode, else with
// "__HALYARD_" in live material mode, else bare.
std::string subMaterialName(const std::string& parentName, const std::string& subName,
                            bool engineMaterialMode, bool liveMaterialMode);
