#pragma once
// Plain data of an engine material authored with the Gesso classes: techniques (optionally LOD
// levels) of passes, every pass setting in the engine's own terms. Filled by
// engine_material_conversion.h from the plug-in's parameter blocks, built into an Ogre::Material
// by compileEngineMaterial. The only engine objects held are the passes' GPU-program parameter
// sets, which are shared (reference-counted) with the Gesso pass they came from and, once
// compiled, with the engine pass.

#include <optional>
#include <string>
#include <vector>

#include <OgreBlendMode.h>
#include <OgreColourValue.h>
#include <OgreCommon.h>
#include <OgreGpuProgramParams.h>

#include "exporter/materials/material_records.h"

// One engine pass. The defaults are those of a pass made from a host material that is not an
// engine pass (a standard material in a technique slot).
struct PassEntry {
    Ogre::ColourValue ambient = Ogre::ColourValue::White;
    Ogre::ColourValue diffuse = Ogre::ColourValue::White;
    Ogre::ColourValue specular = Ogre::ColourValue::White;
    Ogre::ColourValue selfIllumination = Ogre::ColourValue::White;
    Ogre::TrackVertexColourType vertexColourTracking = Ogre::TVC_NONE; // TVC_* bits
    float shininess = 0.0f;                                            // engine scale, 0 to 100
    Ogre::SceneBlendFactor sourceBlend = Ogre::SBF_ONE;
    Ogre::SceneBlendFactor destinationBlend = Ogre::SBF_ZERO;
    unsigned short depthBias = 0;
    bool depthCheck = true;
    bool depthWrite = true;
    Ogre::CompareFunction depthFunction = Ogre::CMPF_LESS_EQUAL;
    unsigned char alphaRejectValue = 0;
    Ogre::CompareFunction alphaRejectFunction = Ogre::CMPF_ALWAYS_PASS;
    Ogre::CullingMode hardwareCulling = Ogre::CULL_CLOCKWISE;
    Ogre::ManualCullingMode softwareCulling = Ogre::MANUAL_CULL_BACK;
    bool lighting = true;
    Ogre::ShadeOptions shading = Ogre::SO_GOURAUD;
    // FOG_NONE: the pass follows the scene's fog; the other fog values are then unused.
    Ogre::FogMode fogMode = Ogre::FOG_NONE;
    Ogre::ColourValue fogColour = Ogre::ColourValue::White;
    float fogDensity = 0.0f, fogStart = 0.0f, fogEnd = 0.0f; // scene units for start and end
    bool colourWrite = true;
    std::optional<int> maxLights; // unset: the engine's default
    bool oncePerLight = false;
    int lightType = 3; // 0 point, 1 directional, 2 spot, 3 every type
    std::vector<TextureUnitEntry> textureUnits;
    // Programs by name; a program is set on the engine pass only together with its parameter set.
    std::string vertexProgram, fragmentProgram;
    Ogre::GpuProgramParametersSharedPtr vertexParameters, fragmentParameters; // may be null
    // Why a named program has no parameter set (for the log); empty when it has one.
    std::string vertexProgramProblem, fragmentProgramProblem;
};

struct TechniqueEntry {
    unsigned short lodIndex = 0;
    std::vector<PassEntry> passes;
};

struct EngineMaterialData {
    bool receiveShadows = true;
    bool transparencyCastsShadows = false;
    // One per technique after the first, in scene units (the engine squares them); empty unless
    // the techniques are LOD levels.
    std::vector<float> lodDistances;
    std::vector<TechniqueEntry> techniques; // slot order; empty and switched-off slots left out
};
