#pragma once
// The engine scene settings written to the scene file and shown by the live viewport. One
// instance per loaded exporter library (LibraryState, library_state.h).

#include <string>

#include <OGRE/OgreColourValue.h>

class Mtl;

struct SceneSettings {
    int sceneManagerType = 0;
    std::string worldGeometry; // file path, empty for none
    int shadowType = 0;        // 0 to 3
    Ogre::ColourValue shadowColour{0.0f, 0.0f, 0.0f, 1.0f};
    int shadowTextureSize = 512;
    int shadowTextureCount = 1;
    int skyType = 0; // 0 none, 1 plane, 2 box, 3 dome
    // The host material of the sky, held by the scene root's reference slot 3; not owned, may be null.
    Mtl* skyMaterial = nullptr;
    float skyDist = 5000.0f;
    float skyScale = 0.0f;
    // Filled by the file export from the sky material; never stored.
    std::string skyMaterialName;
    float skyTiling = 10.0f;
    int skyDrawFirst = 1; // used as a bool
    float skyBow = 0.0f;
    int skyXSegments = 16;
    int skyYSegments = 16;
};
