/*
 * Carries out the script calls listed in the function table. Many methods just pass their
 * arguments to the ViewportUtility; others change its settings, which the matching getters read
 * back, or work on the window's scene manager. Setters that change the picture end by rendering a
 * frame, while those for update flags and camera speeds only store values. Direct scene manager
 * changes run inside guardEngine, and bad input is raised there as an engine exception before it
 * reaches the engine. The engine objects can be missing while no view is open, so methods that use
 * them directly test for null first.
 */
#include "viewport/scripting/viewport_interface_impl.h"

#include <filesystem>

#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/Overlay/OgreOverlay.h>

#include "host/ui/child_window.h"
#include "viewport/environment/sky_setup.h"
#include "viewport/frame/engine_error.h"
#include "viewport/frame/render_system_file.h"
#include "viewport/frame/viewport_utility.h"
#include "viewport/frame/working_dir.h"
#include "viewport/scripting/viewport_function_table.h"

namespace {
// How far from the camera texture shadows reach (engine units).
constexpr float TEXTURE_SHADOW_DISTANCE = 1000.0f;
} // namespace

// The utility is kept by reference and not owned, so it has to outlive this object. The shared
// table gives the base class the functions to publish.
OgreViewPortInterface::OgreViewPortInterface(ClassDesc* classDesc, ViewportUtility& utility)
    : IOgreViewPort(OGREVIEWPORT_INTERFACE_ID, OGREVIEWPORT_INTERFACE_NAME, "Ogre Viewport", classDesc, 0,
                    viewportFunctionTable()),
      utility_(utility) {}

void OgreViewPortInterface::updateScene(bool selected) {
    utility_.updateScene(selected);
}

void OgreViewPortInterface::addEntity(INode* node) {
    utility_.addEntity(node);
}

void OgreViewPortInterface::configure() {
    utility_.configure();
}

void OgreViewPortInterface::debugOverlay(bool show) {
    // Without an overlay there is nothing to toggle, and no frame is drawn.
    if (Ogre::Overlay* overlay = utility_.window().debugOverlay()) {
        show ? overlay->show() : overlay->hide();
        utility_.renderOneFrame();
    }
}

void OgreViewPortInterface::clearScene() {
    utility_.clearScene();
}

// Hands out the window's own pointer, which can be null, as the tests in setSceneMgrType and
// editShader show.
Ogre::Root* OgreViewPortInterface::getRoot() {
    return utility_.window().root();
}

Ogre::SceneManager* OgreViewPortInterface::getSceneMgr() {
    return utility_.window().sceneManager();
}

void OgreViewPortInterface::addCamera(INode* node) {
    utility_.addCamera(node);
}

void OgreViewPortInterface::addLight(INode* node) {
    utility_.addLight(node);
}

void OgreViewPortInterface::addSceneNode(Ogre::SceneNode* sceneNode, INode* node) {
    utility_.addSceneNode(sceneNode, node);
}

void OgreViewPortInterface::removeSceneNode(INode* node) {
    utility_.removeSceneNode(node);
}

void OgreViewPortInterface::addMaterial(Ogre::Material* material, Mtl* mtl) {
    utility_.addMaterial(material, mtl);
}

void OgreViewPortInterface::removeMaterial(Mtl* mtl) {
    utility_.removeMaterial(mtl);
}

// Only stores the flag; the call itself neither updates the scene nor draws.
void OgreViewPortInterface::setAutoUpdateScene(bool active) {
    utility_.settings().autoUpdateScene = active;
}

void OgreViewPortInterface::setAutoUpdate(bool active) {
    utility_.settings().autoUpdate = active;
}

void OgreViewPortInterface::setCamSpeed(float keyboardSpeed, float mouseSpeed) {
    utility_.settings().keyboardSpeed = keyboardSpeed;
    utility_.settings().mouseSpeed = mouseSpeed;
}

// Components run from 0 to 255 and become fractions of 1: 255 gives 1.0 and 51 gives 0.2. They are
// not clamped here. The float divisor matters, since integer division would turn everything below
// 255 into 0.
void OgreViewPortInterface::setBkgColor(int red, int green, int blue) {
    utility_.settings().background = Color(red / 255.0f, green / 255.0f, blue / 255.0f);
    // The ambient colour has no such flag; only the background records that it was set.
    utility_.settings().backgroundSet = true;
    utility_.applyColours();
    utility_.renderOneFrame();
}

void OgreViewPortInterface::setAmbientLight(int red, int green, int blue) {
    utility_.settings().ambient = Color(red / 255.0f, green / 255.0f, blue / 255.0f);
    utility_.applyColours();
    utility_.renderOneFrame();
}

void OgreViewPortInterface::setSceneMgrType(int sceneType) {
    // Choosing the current type again returns early, so the scene is not set up anew for nothing.
    if (sceneType == utility_.settings().sceneManagerType)
        return;
    utility_.settings().sceneManagerType = sceneType;
    // Without an engine root only the number is stored. With one, the scene is set up again, and
    // the colours from the settings are applied after that so they reach the new setup.
    if (utility_.window().root()) {
        utility_.window().setUpScene();
        utility_.applyColours();
    }
    utility_.renderOneFrame();
}

// Without a scene manager, or with an empty name, the call does nothing and draws no frame.
void OgreViewPortInterface::setWorldGeometry(const std::string& filename) {
    Ogre::SceneManager* sm = utility_.window().sceneManager();
    if (!sm || filename.empty())
        return;
    {
        const std::string rootDir = hostRootDir();
        // Relative file names count from the host's root directory. The braces end this object's
        // scope before the frame is rendered.
        ScopedWorkingDir inRoot(rootDir);
        guardEngine(
            [&] {
                // A scene manager that loads world geometry finds it in the working directory or
                // in a resource location; a name found in neither is named in the error.
                std::error_code ec;
                // With the error code argument exists() reports a failed lookup as false and does
                // not throw, so the resource locations still get their turn.
                if (!std::filesystem::exists(filename, ec) &&
                    !Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(filename))
                    OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND,
                                "world geometry file '" + filename + "' not found in '" + rootDir +
                                    "' nor in any resource location",
                                "OgreViewPort::setWorldGeometry");
                sm->setWorldGeometry(filename);
            },
            OTHER_ERROR_TEXT_SKY);
    }
    utility_.renderOneFrame();
}

bool OgreViewPortInterface::getAutoUpdateScene() {
    return utility_.settings().autoUpdateScene;
}

bool OgreViewPortInterface::getAutoUpdate() {
    return utility_.settings().autoUpdate;
}

// The flag picks the speed: true gives the keyboard speed, false the mouse speed.
float OgreViewPortInterface::getCamSpeed(bool keyboardSpeed) {
    return keyboardSpeed ? utility_.settings().keyboardSpeed : utility_.settings().mouseSpeed;
}

Color OgreViewPortInterface::getBkgColor() {
    // Must come before the read: the colour returned is the setting as this call leaves it.
    utility_.takeHostBackground();
    return utility_.settings().background;
}

Color OgreViewPortInterface::getAmbientLight() {
    return utility_.settings().ambient;
}

int OgreViewPortInterface::getSceneMgrType() {
    return utility_.settings().sceneManagerType;
}

// Program type 0 opens the vertex program and 1 the fragment program; other values are ignored.
void OgreViewPortInterface::editShader(Mtl* mtl, int gpuProgramType) {
    // The editor edits the view engine's parameter sets and redraws the view: without an open
    // view there is nothing to edit.
    if (!mtl || !utility_.window().root() || (gpuProgramType != 0 && gpuProgramType != 1))
        return;
    // The redraw callback may run long after this method returns. It captures the utility and not
    // this object, so it depends only on the utility still existing.
    ViewportUtility& utility = utility_;
    utility_.shaderEditors().open(
        mtl, gpuProgramType == 0 ? gesso::ProgramSlot::vertex : gesso::ProgramSlot::fragment, GetMainWindow(),
        [&utility] { utility.renderOneFrame(); }, utility_.window().handle());
}

// Scripts choose by index: 0 none, 1 modulative stencil, 2 additive stencil, 3 modulative texture
// shadows. An index outside 0 to 3, such as -1 or 4, means none. The engine's technique values are
// bit sets, so one test with the stencil or texture bit covers every technique of that family.
void OgreViewPortInterface::setShadowType(int shadowType) {
    static const Ogre::ShadowTechnique techniques[] = {
        Ogre::SHADOWTYPE_NONE, Ogre::SHADOWTYPE_STENCIL_MODULATIVE, Ogre::SHADOWTYPE_STENCIL_ADDITIVE,
        Ogre::SHADOWTYPE_TEXTURE_MODULATIVE};
    if (Ogre::SceneManager* sm = utility_.window().sceneManager()) {
        guardEngine([&] {
            const Ogre::ShadowTechnique technique =
                techniques[shadowType >= 0 && shadowType <= 3 ? shadowType : 0];
            // Without its extrusion programs the engine would crash at the next frame.
            if ((technique & Ogre::SHADOWDETAILTYPE_STENCIL) &&
                !Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(
                    "ShadowExtrudePointLight.vert"))
                OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                            "stencil shadows need the engine's ShadowVolume programs: resources.cfg names no "
                            "location with them",
                            "OgreViewPort::setShadowType");
            // Reached only after the program check above, so a refused stencil type leaves the
            // previous technique in place.
            sm->setShadowTechnique(technique);
            // Without a shadow distance the engine aims the shadow camera of point and directional
            // lights at a spot 300 near distances (30 units) in front of the view's camera, and no
            // texture shadow of the scene falls there. Stencil shadows need no distance: with one
            // they would leave out the casters beyond it.
            sm->setShadowFarDistance((technique & Ogre::SHADOWDETAILTYPE_TEXTURE) ? TEXTURE_SHADOW_DISTANCE
                                                                                  : 0.0f);
        });
        utility_.renderOneFrame();
    }
}

void OgreViewPortInterface::setShadowColor(int red, int green, int blue) {
    // The colour goes straight to the utility; unlike the background and ambient colours it is not
    // written to the settings here.
    utility_.applyShadowColour(Color(red / 255.0f, green / 255.0f, blue / 255.0f));
}

// Size is the edge length of each shadow texture in pixels, count the number of textures.
void OgreViewPortInterface::setShadowSettings(int size, int count) {
    if (Ogre::SceneManager* sm = utility_.window().sceneManager()) {
        guardEngine([&] {
            // The engine takes both as 16-bit counts and fails only at the next frame on an empty
            // texture: out of range, the settings stay as they are.
            if (size < 1 || count < 1 || size > 0xFFFF || count > 0xFFFF)
                OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                            "shadow texture size " + std::to_string(size) + " and count " +
                                std::to_string(count) + ": each must be from 1 to 65535",
                            "OgreViewPort::setShadowSettings");
            // The range check makes these casts lossless. Without it 65536 would wrap to 0 and ask
            // for an empty texture.
            sm->setShadowTextureSettings(static_cast<unsigned short>(size),
                                         static_cast<unsigned short>(count), Ogre::PF_X8R8G8B8);
        });
        utility_.renderOneFrame();
    }
}

void OgreViewPortInterface::setSkySettings(int skyType, Mtl* mtl, bool drawFirst, float dist, float scale,
                                           float tiling, float bow, int xSegments, int ySegments) {
    // The values fill SkySettings by position, so their order here has to follow the order of its
    // fields.
    setUpSky(utility_, SkySettings{skyType, mtl, drawFirst, dist, scale, tiling, bow, xSegments, ySegments});
}

// The choice is recorded under the host's root directory, not in the settings. The call also
// passes on whether an engine is already running, and the window handle.
void OgreViewPortInterface::setRenderSystem(int renderId) {
    writeRenderSystem(hostRootDir(), renderId, utility_.window().root() != nullptr,
                      utility_.window().handle());
}

int OgreViewPortInterface::getRenderSystem() {
    // Read again from the host's root directory on each call, so the answer is the recorded choice
    // and does not depend on an open view.
    return readRenderSystem(hostRootDir());
}
