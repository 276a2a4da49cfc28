#pragma once
// Parameter blocks of a plug-in object in the scene document: every block the object reports
// (Animatable::NumParamBlocks / GetParamBlock) as JSON, and back.
//
//   [{"id": 0, "name": "widgetParams",
//     "params": [{"id": 0, "name": "count", "value": 500},
//                {"id": 3, "name": "colour", "value": [0.7, 0.7, 0.7]},
//                {"id": 5, "name": "frames", "value": ["a.png", "b.png"]}]}]
//
// Values: integers (bools as true/false), numbers, [r, g, b] colours, [x, y, z] points, strings,
// and arrays of these for table parameters. Reference parameters and P_TRANSIENT parameters are
// not written: references are saved with the object's (and the block's) reference slots.
// Blocks and parameters are matched by id; names are written for readers and not checked.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Animatable;
class IParamBlock2;

namespace workbench {

// The blocks of `object` (an empty array when it has none).
nlohmann::json paramBlocksToJson(Animatable& object);
nlohmann::json paramBlockToJson(const IParamBlock2& block);

// Restores the values in `blocks` into the blocks of `object` (created with the object, so
// holding defaults). `where` is the JSON pointer of `blocks` ("/param_blocks"). Throws
// DocumentError without a file, with the JSON pointer of the faulty value, when the JSON is
// malformed or a value does not fit its parameter (numbers must fit an int or a float); nothing
// is changed then. Blocks and parameters the object does not have are skipped and listed in the
// result as "pointer: why" (a plug-in of another version may have dropped them). Each restored
// block sends one change message to its owner.
std::vector<std::string> paramBlocksFromJson(Animatable& object, const nlohmann::json& blocks,
                                             const std::string& where);

} // namespace workbench
