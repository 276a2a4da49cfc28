/*
 * Reads and sets the texture slots of the standard material. Each access goes through one range
 * check, so a bad slot reads as disabled, zero or null.
 */
#include "workbench/scene/standard_material.h"

#include "host/scene/texmap.h"

namespace workbench {

namespace {
bool validSlot(int i) {
    return i >= 0 && i < NTEXMAPS;
}
} // namespace

bool StandardMaterial::MapEnabled(int id) {
    return validSlot(id) && slots_[static_cast<size_t>(id)].enabled;
}

float StandardMaterial::GetTexmapAmt(int id, TimeValue) {
    return validSlot(id) ? slots_[static_cast<size_t>(id)].amount : 0.0f;
}

Texmap* StandardMaterial::GetSubTexmap(int i) {
    return validSlot(i) ? slots_[static_cast<size_t>(i)].map : nullptr;
}

void StandardMaterial::setTexmap(int slot, Texmap* map, float amount, bool enabled) {
    if (!validSlot(slot))
        return;
    // Map, amount and switch are replaced together, so omitted arguments reset to their defaults.
    slots_[static_cast<size_t>(slot)] = Slot{map, amount, enabled};
    NotifyDependents(FOREVER, PART_TEXMAP, REFMSG_CHANGE);
}

} // namespace workbench
