#include "viewport/environment/sky_setup.h"

#include <algorithm>

#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreTextureUnitState.h>

#include "common/exporter_interface.h"
#include "common/sky_materials.h"
#include "host/scene/interface.h"
#include "host/ui/message_box.h"
#include "viewport/frame/engine_error.h"
#include "viewport/frame/exporter_link.h"
#include "viewport/frame/viewport_utility.h"
#include "viewport/frame/working_dir.h"

const char* const HOST_SKY_MATERIAL_NAME = "__HLY_SkyMaterial/Mtl";

namespace {

const Ogre::String& skyGroup() {
    return Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
}

// Each sky off with the engine's default arguments.
void skyPlaneOff(Ogre::SceneManager& sm) {
    sm.setSkyPlane(false, Ogre::Plane(), "", 1000.0f, 10.0f, true, 0.0f, 1, 1, skyGroup());
}
void skyBoxOff(Ogre::SceneManager& sm) {
    sm.setSkyBox(false, "", 5000.0f, true, Ogre::Quaternion::IDENTITY, skyGroup());
}
void skyDomeOff(Ogre::SceneManager& sm) {
    sm.setSkyDome(false, "", 10.0f, 8.0f, 4000.0f, true, Ogre::Quaternion::IDENTITY, 16, 16, -1, skyGroup());
}

// Whether the material's best technique draws a cube of six frames in unit 0 of its first pass.
bool isCubeMaterial(const std::string& name) {
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name, skyGroup());
    if (!material)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, "Sky box material '" + name + "' not found.",
                    "OgreViewPort::setSkySettings");
    material->load();
    Ogre::Technique* technique = material->getBestTechnique();
    Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
    return pass && pass->getNumTextureUnitStates() > 0 && pass->getTextureUnitState(0)->getNumFrames() >= 6;
}

// The exporter compiles the host material into the sky's engine material; false when there is
// no exporter to do it.
bool compileSkyMaterial(Mtl* mtl) {
    ITallow* exporter = findExporter();
    if (!exporter)
        return false;
    ScopedWorkingDir inRoot(hostRootDir());
    ExporterPointers* p = exporter->getExporterPtr();
    // The exporter may ask for the sky in the middle of a live compile of its own: what it had
    // lent is given back as it was.
    const bool liveMaterialMode = *p->liveMaterialMode;
    Ogre::MaterialManager* materialManager = *p->materialManager;
    *p->liveMaterialMode = true;
    *p->materialManager = Ogre::MaterialManager::getSingletonPtr();
    guardEngine([&] { exporter->updateMaterial(mtl, HOST_SKY_MATERIAL_NAME, nullptr); },
                OTHER_ERROR_TEXT_SKY);
    *p->liveMaterialMode = liveMaterialMode;
    *p->materialManager = materialManager;
    return true;
}

HWND mainWindow() {
    Interface* ip = GetCOREInterface();
    return ip ? ip->GetMAXHWnd() : nullptr;
}

} // namespace

SkySettings skySettingsOf(ITallow& exporter) {
    SkySettings sky;
    sky.type = exporter.getSkyType();
    sky.material = exporter.getSkyMaterial();
    sky.drawFirst = exporter.getSkyDrawFirst();
    sky.dist = exporter.getSkyDist();
    sky.scale = exporter.getSkyScale();
    sky.tiling = exporter.getSkyTiling();
    sky.bow = exporter.getSkyBow();
    sky.xSegments = exporter.getSkyXSegments();
    sky.ySegments = exporter.getSkyYSegments();
    return sky;
}

void setUpSky(ViewportUtility& utility, const SkySettings& sky) {
    ViewSettings& settings = utility.settings();
    // Only a running engine keeps the compiled material: the choice is remembered with it, so that
    // a view opened later compiles it again.
    if (sky.material && sky.material != settings.lastSkyMaterial && utility.window().root() &&
        compileSkyMaterial(sky.material))
        settings.lastSkyMaterial = sky.material;
    Ogre::SceneManager* sm = utility.window().sceneManager();
    if (!utility.window().renderWindow() || !sm || sky.type < 0 || sky.type > 3)
        return;
    ScopedWorkingDir inRoot(hostRootDir());
    // A plane or dome needs a segment at least each way; with none the engine's mesh builder
    // asserts and ends the host.
    const int xSegments = std::max(sky.xSegments, 1), ySegments = std::max(sky.ySegments, 1);
    const char* fallback = defaultSkyMaterial(sky.type); // null for no sky
    const std::string material = sky.material ? HOST_SKY_MATERIAL_NAME : fallback ? fallback : "";
    guardEngine(
        [&] {
            switch (sky.type) {
            case 0:
                skyPlaneOff(*sm);
                skyBoxOff(*sm);
                skyDomeOff(*sm);
                break;
            case 1: {
                // Above the scene: the plane's constant is its height.
                Ogre::Plane plane;
                plane.normal = Ogre::Vector3::NEGATIVE_UNIT_Y;
                plane.d = sky.dist;
                sm->setSkyPlane(true, plane, material, sky.scale, sky.tiling, sky.drawFirst, sky.bow,
                                xSegments, ySegments, skyGroup());
                skyBoxOff(*sm);
                skyDomeOff(*sm);
                break;
            }
            case 2:
                if (isCubeMaterial(material)) {
                    sm->setSkyBox(true, material, sky.dist, sky.drawFirst, Ogre::Quaternion::IDENTITY,
                                  skyGroup());
                } else {
                    MessageBox(mainWindow(), "SkyBox needs a CubeMaterial with 6 textures/frames",
                               "Ogre Message", MB_OK);
                    skyBoxOff(*sm);
                }
                skyPlaneOff(*sm);
                skyDomeOff(*sm);
                break;
            default:
                sm->setSkyDome(true, material, sky.bow, sky.tiling, sky.dist, sky.drawFirst,
                               Ogre::Quaternion::IDENTITY, xSegments, ySegments, -1, skyGroup());
                skyPlaneOff(*sm);
                skyBoxOff(*sm);
                break;
            }
        },
        OTHER_ERROR_TEXT_SKY);
    utility.renderOneFrame();
}

void recompileSkyMaterial(ViewportUtility& utility) {
    Mtl* mtl = utility.settings().lastSkyMaterial;
    if (mtl && utility.window().root() && compileSkyMaterial(mtl))
        utility.renderOneFrame();
}

void applyExporterSky(ViewportUtility& utility) {
    if (ITallow* exporter = findExporter())
        setUpSky(utility, skySettingsOf(*exporter));
}
