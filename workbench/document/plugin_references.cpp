/*
 * Saves and restores the materials and texture maps that a plug-in object holds in its numbered
 * reference slots, and looks for loops among texture maps. Both directions work through callbacks,
 * so the code here knows nothing of how ids are made or resolved. Linking checks each entry
 * against the live object, then asks the object afterwards whether it took the target.
 */
#include "workbench/document/plugin_references.h"

#include <set>

#include "host/plugin/paramblock.h"
#include "host/scene/material.h"
#include "host/scene/texmap.h"
#include "workbench/scene/plugin_data.h"

namespace workbench {

using nlohmann::json;

json pluginReferencesToJson(ReferenceMaker& object, const PluginReferenceIds& ids) {
    json refs = json::array();
    for (int slot = 0; slot < object.NumRefs(); ++slot) {
        ReferenceTarget* target = object.GetReference(slot);
        json id;
        const char* key = nullptr;
        // A cast of a null pointer gives null, so an empty slot, like one holding some other kind
        // of target, leaves `key` null and is not listed.
        if (auto* m = dynamic_cast<Mtl*>(target)) {
            id = ids.material(m);
            key = "material";
        } else if (auto* t = dynamic_cast<Texmap*>(target)) {
            id = ids.texture(t);
            key = "texture";
        }
        if (key && !id.is_null())
            refs.push_back({{"slot", slot}, {key, std::move(id)}});
    }
    return refs;
}

void linkPluginReferences(const Cursor& refs, ReferenceMaker& object, const PluginReferenceTargets& targets) {
    std::set<int> given;
    for (size_t i = 0; i < refs.size(); ++i) {
        const Cursor r = refs[i];
        r.allowOnly({"slot", "material", "texture"});
        // The two sides are equal when both members are there or neither is.
        if (r.has("material") == r.has("texture"))
            r.fail("give either \"material\" or \"texture\"");
        // A placeholder grows to fit before its slot count is used as the upper bound: slot 5 asks
        // for 6 slots, so that 5 is in range below. Other objects keep their own count.
        if (auto* slots = dynamic_cast<PlaceholderSlots*>(&object))
            slots->ensureSlots(static_cast<int>(r["slot"].integer(0, 1023)) + 1);
        const int slot = static_cast<int>(r["slot"].integer(0, object.NumRefs() - 1));
        if (!given.insert(slot).second)
            r["slot"].fail("slot " + std::to_string(slot) + " given twice");
        if (dynamic_cast<IParamBlock2*>(object.GetReference(slot)))
            r["slot"].fail("slot " + std::to_string(slot) + " holds the object's parameter block");
        const bool isMaterial = r.has("material");
        ReferenceTarget* target = isMaterial ? static_cast<ReferenceTarget*>(targets.material(r["material"]))
                                             : static_cast<ReferenceTarget*>(targets.texture(r["texture"]));
        object.ReplaceReference(slot, target);
        // The object may refuse a target without reporting it, so the slot is read back.
        if (object.GetReference(slot) != target)
            r[isMaterial ? "material" : "texture"].fail("slot " + std::to_string(slot) + " does not take a " +
                                                        (isMaterial ? "material" : "texture map"));
    }
}

void checkTextureCycle(const Cursor& at, Texmap* map) {
    // `visiting` holds the path being walked, `done` the maps known to be free of loops. With A
    // holding B and B holding A, the second insert of A fails and reports the loop; a map shared
    // by two parents is found in `done` and is no loop.
    std::set<MtlBase*> visiting, done;
    std::function<bool(MtlBase*)> cyclic = [&](MtlBase* m) {
        if (done.count(m))
            return false;
        if (!visiting.insert(m).second)
            return true;
        for (int i = 0; i < m->NumSubTexmaps(); ++i)
            if (Texmap* sub = m->GetSubTexmap(i); sub && cyclic(sub))
                return true;
        visiting.erase(m);
        done.insert(m);
        return false;
    };
    if (map && cyclic(map))
        at.fail("texture map contains itself through its sub-maps");
}

} // namespace workbench
