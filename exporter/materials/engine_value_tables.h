#pragma once
// Stored values of the Gesso parameter blocks that are not the engine's own enumeration values,
// and what they become. Every other enumeration (depth and alpha functions, culling, shading, fog
// mode, texture type, layer blend operation, environment map, filtering, transform and wave
// types) is stored as the engine's value and passed through.

#include <OgreBlendMode.h>

#include "exporter/materials/material_records.h"

struct BlendFactors {
    Ogre::SceneBlendFactor source;
    Ogre::SceneBlendFactor destination;
};

// A pass's "blend type": -1 none, 0 alpha blend, 1 colour blend, 2 add, 3 modulate; anything
// else keeps the opaque factors.
constexpr BlendFactors passBlendFactors(int blendType) {
    switch (blendType) {
    case 0:
        return {Ogre::SBF_SOURCE_ALPHA, Ogre::SBF_ONE_MINUS_SOURCE_ALPHA};
    case 1:
        return {Ogre::SBF_SOURCE_COLOUR, Ogre::SBF_ONE_MINUS_SOURCE_COLOUR};
    case 2:
        return {Ogre::SBF_ONE, Ogre::SBF_ONE};
    case 3:
        return {Ogre::SBF_DEST_COLOUR, Ogre::SBF_ZERO};
    default:
        return {Ogre::SBF_ONE, Ogre::SBF_ZERO};
    }
}

// A texture unit's "address mode" as TextureUnitEntry flags: 0 wrap (compiled TAM_WRAP), 1 mirror
// (TAM_MIRROR), 2 clamp and anything else no flag (TAM_CLAMP).
constexpr unsigned textureAddressFlags(int addressMode) {
    switch (addressMode) {
    case 0:
        return TextureUnitFlag::wrapV;
    case 1:
        return TextureUnitFlag::mirrorV;
    default:
        return 0;
    }
}
