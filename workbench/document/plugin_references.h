#pragma once
// The reference slots of a plug-in's material or texture map in a scene document: the
// sub-materials and maps that the plug-in object holds, by slot, as a record's "references"
// member:
//
//   "references": [{"slot": 1, "material": "Technique A"}, {"slot": 0, "texture": "rock"}]
//
// The slot numbers are the object's own reference numbers. Slots that hold the object's
// parameter blocks are not listed (the blocks are saved as "param_blocks").

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "workbench/document/json_cursor.h"

class Mtl;
class ReferenceMaker;
class Texmap;

namespace workbench {

struct PluginReferenceIds {
    // The document id of a material or texture map (which the writer writes if it is new);
    // null when the document cannot hold it.
    std::function<nlohmann::json(Mtl*)> material;
    std::function<nlohmann::json(Texmap*)> texture;
};

// The "references" member of `object`: every slot holding a material or texture map the
// document can hold. Empty when there are none.
nlohmann::json pluginReferencesToJson(ReferenceMaker& object, const PluginReferenceIds& ids);

struct PluginReferenceTargets {
    // The material or texture map of the id at `c`; fails at c when there is none.
    std::function<Mtl*(const Cursor& c)> material;
    std::function<Texmap*(const Cursor& c)> texture;
};

// Puts the targets of `refs` (the record's "references" member) into the object's slots. Fails
// at the faulty entry for a slot the object does not have, a slot given twice, a slot holding a
// parameter block, or a target the slot does not take (a material in a texture-map slot).
void linkPluginReferences(const Cursor& refs, ReferenceMaker& object, const PluginReferenceTargets& targets);

// Texture maps that hold themselves through their sub-maps would send every reader round forever:
// fails at `at` when `map` does.
void checkTextureCycle(const Cursor& at, Texmap* map);

} // namespace workbench
