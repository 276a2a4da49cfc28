#pragma once
// Names and limits of the scene document format shared by its reader and writer
// (docs/scene-format.md describes the format).

#include "host/mesh/mesh.h"
#include "host/scene/light.h"
#include "host/scene/physique.h"
#include "host/scene/texmap.h"

namespace workbench {

constexpr const char* kFormatName = "workbench-scene";
constexpr int kFormatVersion = 1;

// Times a document may hold: the tick range with the host's infinities left out.
constexpr long long kMinTick = -(1LL << 30);
constexpr long long kMaxTick = 1LL << 30;
// Weights are fractions; anything past this is a typing slip, not a weight.
constexpr double kMaxWeight = 1000.0;

// Depths a document may reach. Exporting, saving and evaluating a scene walk these chains
// recursively, so a deeper document is refused rather than allowed to exhaust the stack.
constexpr int kMaxNodeDepth = 10000;   // levels of nodes below the scene root
constexpr int kMaxTargetChain = 1000;  // nodes in a row that each aim at the next
constexpr int kMaxMaterialDepth = 100; // levels of materials holding sub-materials
// Modified objects stacked on each other. The saver writes an object with one user in place, one
// JSON level a stack level, and a saved document must stay within kMaxJsonNesting.
constexpr int kMaxModifierLevels = 200;

struct EnumName {
    const char* name;
    int value;
};

constexpr EnumName kAlphaSources[] = {{"file", ALPHA_FILE}, {"rgb", ALPHA_RGB}, {"none", ALPHA_NONE}};
constexpr EnumName kTilingFlags[] = {
    {"u_wrap", U_WRAP}, {"v_wrap", V_WRAP}, {"u_mirror", U_MIRROR}, {"v_mirror", V_MIRROR}};
constexpr EnumName kPhysiqueTypes[] = {{"rigid", RIGID_TYPE}, {"rigid_blended", RIGID_BLENDED_TYPE}};
constexpr EnumName kLightTypes[] = {
    {"omni", OMNI_LGT}, {"spot", SPOT_LGT}, {"directional", DIRECT_LGT}, {"ambient", AMBIENT_LGT}};
// 0 is the keyed controller; the rest are the biped parts in BipedPart order, plus one.
constexpr EnumName kControllerKinds[] = {
    {"keyframe", 0}, {"biped_slave", 1}, {"biped_body", 2}, {"footprint", 3}};
// Texture slots of the standard material, by slot index.
constexpr const char* kMapSlots[NTEXMAPS] = {
    "ambient", "diffuse", "specular", "shininess",  "shininess_strength", "self_illumination",
    "opacity", "filter",  "bump",     "reflection", "refraction",         "displacement"};

} // namespace workbench
