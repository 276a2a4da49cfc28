#pragma once
// Identifiers by which the three plug-ins find each other in the host's class directory and
// interface lookups. They are part of the contract between separately built libraries and of the
// scenes that store references to plug-in objects: never change a value.

#include "host/types.h"

// Exporter (Tallow): a scene-export class with the published interface "Tallow".
constexpr SClass_ID TALLOW_SUPER_CLASS_ID = SCENE_EXPORT_CLASS_ID; // 0xA20
constexpr Class_ID TALLOW_CLASS_ID(0x76DAEECA, 0x3AF2AC29);
constexpr Interface_ID TALLOW_INTERFACE_ID(0x0FBF2520, 0x24EF0661);

// Live viewport (Halyard): a global utility with the published interface "OgreViewPort".
constexpr SClass_ID HALYARD_SUPER_CLASS_ID = GUP_CLASS_ID; // 0x10E0
constexpr Class_ID HALYARD_CLASS_ID(0x752B9B70, 0x51FA7F10);
constexpr Interface_ID OGREVIEWPORT_INTERFACE_ID(0x784F5202, 0x4F44065E);

// Engine materials (Gesso): three material classes and one texture map, interface "Gesso".
constexpr SClass_ID GESSO_MATERIAL_SUPER_CLASS_ID = MATERIAL_CLASS_ID; // 0xC00
constexpr SClass_ID GESSO_TEXMAP_SUPER_CLASS_ID = TEXMAP_CLASS_ID;     // 0xC10
constexpr Class_ID GESSO_MATERIAL_CLASS_ID(0x48D6E8B2, 0x2530CAD5);
constexpr Class_ID GESSO_TECHNIQUE_CLASS_ID(0x2D002E26, 0x464150F8);
constexpr Class_ID GESSO_PASS_CLASS_ID(0x45884E4A, 0x3A7900FD);
constexpr Class_ID GESSO_TEXTURE_UNIT_CLASS_ID(0x66E7203B, 0x1008D8F);
constexpr Interface_ID GESSO_INTERFACE_ID(0x7A874F18, 0x2FE63367);

// The published interface names, as scripts see them.
constexpr const char* TALLOW_INTERFACE_NAME = "Tallow";
constexpr const char* OGREVIEWPORT_INTERFACE_NAME = "OgreViewPort";
constexpr const char* GESSO_INTERFACE_NAME = "Gesso";
