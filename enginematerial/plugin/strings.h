#pragma once
// The plug-in's string resources: texts the host and the artist see, by resource id.

#include <string>

enum GessoString {
    IDS_LIB_DESCRIPTION = 1,
    IDS_CATEGORY = 2, // not in the table: the classes have no category
    IDS_MATERIAL_CLASS = 3,
    IDS_MATERIAL_ROLLOUT = 4,
    IDS_SPIN = 5, // track-view name of numbers and colours
    IDS_PASS_CLASS = 6,
    IDS_MATERIAL = 7,       // track-view name of slots
    IDS_MATERIAL_STATE = 8, // track-view name of switches and combos
    IDS_PASS_ROLLOUT = 9,
    IDS_TECHNIQUE_CLASS = 10,
    IDS_TECHNIQUE_ROLLOUT = 11,
    IDS_TEXTURE_UNIT_CLASS = 13,
    IDS_TEXTURE_UNIT_ROLLOUT = 16,
    IDS_VERTEX_PROGRAM_ROLLOUT = 17,
    IDS_FRAGMENT_PROGRAM_ROLLOUT = 18,
    IDS_INTERFACE_DESC = 19, // the published interface "Gesso"
    IDS_EVALUATE_FN = 20,
    IDS_MATERIAL_PARAM = 21,
};

namespace gesso {
// The text of resource `id`; empty for an id the table does not hold. The reference stays valid
// while the library is loaded.
const std::string& GetString(int id);
} // namespace gesso
