#pragma once
// Readable JSON text for scene documents: a value short enough stays on one line (so a vertex, a
// face or a colour is one line), longer ones put each element on its own indented line.

#include <string>

#include <nlohmann/json.hpp>

namespace workbench {

// Throws DocumentError (no file; the JSON pointer of the value) for a number that is not finite.
std::string layoutJson(const nlohmann::json& value);

} // namespace workbench
