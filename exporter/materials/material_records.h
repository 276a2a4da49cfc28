#pragma once
// Plain material data between reading host materials and building engine materials. A host
// material becomes one MaterialEntry per engine material; each texture it uses becomes one
// TextureUnitEntry. Nothing here refers to the engine's own objects.

#include <memory>
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreCommon.h>
#include <OgreTexture.h>
#include <OgreTextureUnitState.h>

#include "host/types.h"

class Mtl;
struct EngineMaterialData;

// Bits of TextureUnitEntry::flags.
namespace TextureUnitFlag {
constexpr unsigned wrapU = 0x1;
constexpr unsigned wrapV = 0x2;
constexpr unsigned mirrorU = 0x4;
constexpr unsigned mirrorV = 0x8;
constexpr unsigned additiveLayer = 0x10;
constexpr unsigned lightMapLayer = 0x20; // modulated times two
constexpr unsigned alphaTest = 0x40;
} // namespace TextureUnitFlag

// One engine texture unit, in the units of the host: scale is the host's tiling (repeat count);
// the engine scale is its reciprocal. Angles in radians.
struct TextureUnitEntry {
    std::string textureName;  // bare file name in a file export, full path in live material mode
    std::string hostFileName; // the bitmap's file name as the host stores it; empty for engine units
    int coordinateSet = 0;
    float scrollU = 0.0f, scrollV = 0.0f;
    float scaleU = 1.0f, scaleV = 1.0f;
    float rotate = 0.0f;
    unsigned flags = 0; // TextureUnitFlag bits
    Ogre::TextureType textureType = Ogre::TEX_TYPE_2D;
    Ogre::LayerBlendOperation colourOperation = Ogre::LBO_MODULATE;
    int environmentMap = -1; // -1 none, else an Ogre::TextureUnitState::EnvMapType
    Ogre::TextureFilterOptions filtering = Ogre::TFO_BILINEAR;
    unsigned maxAnisotropy = 1;
    float scrollAnimationU = 0.0f, scrollAnimationV = 0.0f;
    float rotateAnimation = 0.0f;
    Ogre::WaveformType waveType = Ogre::WFT_SINE;
    Ogre::TextureUnitState::TextureTransformType transformType = Ogre::TextureUnitState::TT_TRANSLATE_U;
    float waveBase = 0.0f, waveFrequency = 0.0f, wavePhase = 0.0f, waveAmplitude = 0.0f;
};

// One engine material made from a host material (or from nothing, for objects without one).
struct MaterialEntry {
    Mtl* hostMaterial = nullptr; // borrowed from the host scene; null for default entries
    std::string name;            // engine material name
    Ogre::ColourValue ambient = Ogre::ColourValue::White;
    Ogre::ColourValue diffuse = Ogre::ColourValue::White;
    Ogre::ColourValue specular = Ogre::ColourValue::White;
    Ogre::ColourValue selfIllumination = Ogre::ColourValue::Black;
    DWORD unlitSwitch = 0; // non-zero: compiled with lighting off
    bool alphaBlended = false;
    bool twoSided = false;
    std::vector<TextureUnitEntry> textureUnits; // in pass order
    float shininess = 20.0f;                    // engine scale, 0 to 100
    // An engine material of the Gesso plug-in (engine_material_records.h): compiled from
    // `engineData` instead of the colours and units above. The data is not changed after
    // conversion; copies of the entry share it.
    bool isEngineMaterial = false;
    std::shared_ptr<const EngineMaterialData> engineData;
};
