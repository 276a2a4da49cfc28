#pragma once
// The parameter blocks of the engine-material classes (Gesso) by id: what the exporter and the
// viewport read from a material, technique, pass or texture unit through the host's generic
// parameter-block interface (every class has one block, id 0). The ids are stored in scenes:
// never renumber one.

#include "host/plugin/param_types.h"

namespace gesso {

constexpr BlockID kBlockId = 0;

// Material block "Techniques": technique slots 1 to 4 are references 1 to 4.
enum MaterialParam : ParamID {
    mtl_technique1 = 0, // to mtl_technique1 + 3: "mtl_mat1" .. "mtl_mat4", material slots
    mtl_lod1 = 4,       // to + 3: "mtl_mat1_lod" .. "mtl_mat4_lod", int distances in scene units
    mtl_on1 = 8,        // to + 3: "mtl_mat1_on" .. "mtl_mat4_on", bool
    mtl_receiveShadows = 12,
    mtl_transparentCastsShadows = 13,
    mtl_techniquesAreLods = 14,
    mtl_maxMaterial = 15, // the "Max viewport/render material", reference 0
};

// Technique block "Techniques": pass slots 1 to 4 are references 0 to 3.
enum TechniqueParam : ParamID {
    tech_pass1 = 0, // to + 3, material slots
    tech_on1 = 4,   // to + 3, bool
};

// Pass block "OgrePass": texture-unit slots 1 to 4 are references 0 to 3.
enum PassParam : ParamID {
    pass_unit1 = 0, // to + 3, texture-map slots
    pass_on1 = 4,   // to + 3, bool
    pass_ambient = 8,
    pass_diffuse = 9,
    pass_specular = 10,
    pass_emissive = 11,
    pass_ambientVC = 12,
    pass_diffuseVC = 13,
    pass_specularVC = 14,
    pass_glossiness = 15, // engine shininess, 0 to 100
    pass_emissiveVC = 16, // "vertex color"
    pass_blendType = 17,  // -1 none, 0 alpha blend, 1 colour blend, 2 add, 3 modulate
    pass_shading = 18,    // Ogre::ShadeOptions
    pass_depthCheck = 19,
    pass_depthWrite = 20,
    pass_depthBias = 21,
    pass_depthFunc = 22, // Ogre::CompareFunction
    pass_alphaFunc = 23, // Ogre::CompareFunction
    pass_alphaValue = 24,
    pass_lighting = 25,
    pass_colorWrite = 26,
    pass_cullHardware = 27, // Ogre::CullingMode
    pass_cullSoftware = 28, // Ogre::ManualCullingMode
    pass_maxLights = 29,
    pass_oncePerLight = 30,
    pass_lightType = 31, // 0 point, 1 directional, 2 spot, 3 all
    pass_fogType = 32,   // Ogre::FogMode
    pass_fogColor = 33,
    pass_fogStart = 34,
    pass_fogEnd = 35,
    pass_fogDensity = 36,
    pass_vertexProgram = 37,   // "mtl_vp", the program's name
    pass_fragmentProgram = 38, // "mtl_fp"
    pass_vertexProgramOn = 39,
    pass_fragmentProgramOn = 40,
};

// Texture unit block "textureUnit" (ids 0 and 1 are not used).
enum TextureUnitParam : ParamID {
    tu_texCoord = 2,
    tu_textureType = 3, // Ogre::TextureType
    tu_blendType = 4,   // Ogre::LayerBlendOperation
    tu_envMap = 5,      // -1 off, else Ogre::TextureUnitState::EnvMapType
    tu_addressMode = 6, // 0 wrap, 1 mirror, 2 clamp
    tu_filtering = 7,   // Ogre::TextureFilterOptions
    tu_waveXform = 8,   // Ogre::TextureUnitState::TextureTransformType
    tu_waveType = 9,    // Ogre::WaveformType
    tu_maxAniso = 10,
    tu_scrollX = 11,
    tu_scrollY = 12,
    tu_rotate = 13,
    tu_scaleX = 14,
    tu_scaleY = 15,
    tu_scrollAnimX = 16,
    tu_scrollAnimY = 17,
    tu_rotateAnim = 18,
    tu_waveBase = 19,
    tu_waveFreq = 20,
    tu_wavePhase = 21,
    tu_waveAmplitude = 22,
    tu_animTextures = 23, // table of frame texture file names
    tu_animLength = 24,
};

// Slot counts and reference layout.
constexpr int kTechniqueSlots = 4;
constexpr int kPassSlots = 4;
constexpr int kTextureUnitSlots = 4;

// Reserved arguments of a pass's GetParamBlock: prepare the vertex (fragment) program's engine
// parameter set from the stored parameters, then answer the block.
constexpr int kPrepareVertexParameters = 0x408328;
constexpr int kPrepareFragmentParameters = 0x408329;
// Reserved arguments that empty the vertex (fragment) program's stored parameter list.
constexpr int kClearVertexParameters = 0x4090;
constexpr int kClearFragmentParameters = 0x4091;

} // namespace gesso
