#pragma once
// The exporter's settings kept with the host scene, so that they travel with the scene file:
// export options and animation clips, and the engine scene settings. They live as string user
// properties of the scene root node, and the sky material in the root's reference slot 3.
//
// Values are comma-separated fields written with the engine's string converter; reading splits
// them with the engine's splitter (empty pieces are dropped) and parses them with the engine's
// parsers (text that does not parse reads as 0). Absent keys are not errors. A real field that
// reads as infinite or not a number is (std::invalid_argument, naming the key and the field).

#include <cstdint>
#include <string>

#include "common/animation_clip.h"
#include "exporter/state/export_options.h"
#include "exporter/state/scene_settings.h"

class INode;

// Keys on the scene root node.
namespace SettingsKey {
inline const std::string exportOptions = "_TL_SETTINGS";
inline const std::string clipCount = "_TL_ANIMS";
inline const std::string clipPrefix = "_TL_ANIM"; // followed by the clip index in decimal, from 0
inline const std::string sceneManager = "_TL_SCENEMANAGER";
inline const std::string shadows = "_TL_SHADOWS";
inline const std::string sky = "_TL_SKY";
} // namespace SettingsKey

// The root node's reference slot that holds the sky material.
constexpr int SKY_MATERIAL_REF = 3;

// Reads the stored options and clips of `root`. A scene without stored options gives `options`
// the scene defaults (ExportFlag::sceneDefaults) and leaves everything else, the clip list
// included, as it is. Either way bit 0x4000 of `converterFlags` follows the "Export Materials"
// bit of the flags. Fields missing from a short stored value keep their current values (records
// written before the LOD simplifier and vertex order fields read as before).
void loadExportSettings(INode& root, ExportOptions& options, AnimationClipList& clips,
                        std::uint32_t& converterFlags);

// Writes the options, the clip count and one key per clip. The LOD simplifier and the vertex
// order are written only when either is not at its default, so that such records stay as older
// versions wrote them. Keys of clips beyond the count, left
// by a longer earlier list, stay on the node unread. Names are stored so that they split back
// into one field: "," becomes "_", and an empty name is stored as "_".
void saveExportSettings(INode& root, const ExportOptions& options, const AnimationClipList& clips);

// With `reset`, gives `settings` the reset values (shadow colour and sky material name stay);
// `root` is not read then and may be null. Without it, reads the three scene keys and the sky
// material from `root` (null: nothing is read); a key that is absent leaves its fields alone.
// Throws std::invalid_argument for a stored real that is not finite, leaving `settings` as it was.
void loadSceneSettings(INode* root, SceneSettings& settings, bool reset);

// Writes the three scene keys. The sky material is not written here: whoever sets it stores it
// in the root's reference slot 3 at once.
void saveSceneSettings(INode& root, const SceneSettings& settings);
