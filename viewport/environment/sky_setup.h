#pragma once
// The sky of the live view: a sky plane, box or dome from the scene settings, drawn with a host
// material compiled into the engine or with one of the default sky materials of the view's
// resource locations. Applied from the scripting interface, after a scene file is opened, after
// every scene set-up and after every update scene.

#include <string>

class ITallow;
class Mtl;
class ViewportUtility;

// The engine material a host sky material is compiled into.
extern const char* const HOST_SKY_MATERIAL_NAME; // "__HLY_SkyMaterial/Mtl"

// The nine sky values of the scene settings. Distances and scale in engine units.
struct SkySettings {
    int type = 0;            // 0 none, 1 plane, 2 box, 3 dome; other values change nothing
    Mtl* material = nullptr; // the host sky material (borrowed; null: the default material)
    bool drawFirst = true;   // drawn before the scene
    float dist = 5000.0f;    // plane constant, box and dome distance
    float scale = 1000.0f;   // plane size
    float tiling = 10.0f;    // texture repeats across a plane or dome face
    float bow = 0.0f;        // plane bow; the dome's curvature
    int xSegments = 16;
    int ySegments = 16;
};

// The sky values as the exporter keeps them.
SkySettings skySettingsOf(ITallow& exporter);

// The sky set-up: compiles a host material new to the view (once, while the engine runs), then,
// when the render window exists, switches the sky of the type on and the other two off and
// renders one frame. A sky box whose material has no cube texture of six frames shows the message
// "SkyBox needs a CubeMaterial with 6 textures/frames" and stays off. Engine errors (a material
// that does not exist) are reported by engineErrorReport; what was set so far stays.
void setUpSky(ViewportUtility& utility, const SkySettings& sky);

// After an edit of the last sky material: compiles it anew into the sky's engine material and
// renders one frame; nothing while the engine does not run or without a last sky material.
void recompileSkyMaterial(ViewportUtility& utility);

// The sky set-up with the exporter's sky values; nothing without the exporter.
void applyExporterSky(ViewportUtility& utility);
