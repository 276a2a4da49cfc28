#pragma once
// What a game sees of a file export: a plain engine window of the live view's size, booted from
// the same host root, showing the exported .osm as the scene loader rebuilds it. The cross-checks
// compare its frames with the live view's.

#include <filesystem>
#include <string>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreImage.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreViewport.h>

#include "sceneloader/scene_loader.h"
#include "viewport/frame/engine_bootstrap.h"
#include "viewport/frame/working_dir.h"

namespace viewport_test {

// The live view's camera and colours, taken before the view closes.
struct ViewShot {
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    Ogre::Radian fovY;
    float nearClip = 0, farClip = 0;
    Ogre::ColourValue ambient, background;
};

inline ViewShot shotOf(Ogre::Viewport& viewport, Ogre::SceneManager& sceneManager) {
    const Ogre::Camera* shown = viewport.getCamera();
    return {shown->getDerivedPosition(),   shown->getDerivedOrientation(), shown->getFOVy(),
            shown->getNearClipDistance(),  shown->getFarClipDistance(),    sceneManager.getAmbientLight(),
            viewport.getBackgroundColour()};
}

class PlainExportView {
public:
    PlainExportView() = default;
    PlainExportView(const PlainExportView&) = delete;
    PlainExportView& operator=(const PlainExportView&) = delete;
    ~PlainExportView() { shutdownEngine(engine_); }

    // Boots the engine in `hostRoot` and loads `osm` under the shot's ambient light; the scene's
    // own settings (sky, shadows) are left out, as the live view shows them by its own rules.
    // Empty on success, else what failed. Loader errors throw sceneloader's exception.
    std::string open(const std::filesystem::path& hostRoot, const std::filesystem::path& osm, unsigned width,
                     unsigned height, const ViewShot& shot) {
        hostRoot_ = hostRoot;
        width_ = width;
        height_ = height;
        ScopedWorkingDir inRoot(hostRoot_.string());
        engine_ = bootstrapEngine();
        if (!engine_.root)
            return "the engine did not boot (see Ogre.log)";
        window_ = engine_.root->createRenderWindow("Plain", width, height, false);
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
        sceneManager_ = engine_.root->createSceneManager();
        sceneManager_->setAmbientLight(shot.ambient);
        sceneloader::LoadOptions options;
        options.applySceneSettings = false;
        options.aspectRatio = static_cast<float>(width) / static_cast<float>(height);
        scene_ = sceneloader::loadScene(osm.string(), *sceneManager_, options);
        return "";
    }

    // A camera of our own where the shot's stood, with its field of view.
    Ogre::Camera& cameraLike(const ViewShot& shot) {
        Ogre::Camera* camera = sceneManager_->createCamera("Plain");
        sceneManager_->getRootSceneNode()
            ->createChildSceneNode(shot.position, shot.orientation)
            ->attachObject(camera);
        camera->setFOVy(shot.fovY);
        return *camera;
    }

    // Shows the scene through `camera` with the shot's clip distances (a scene file has none)
    // and background.
    void show(Ogre::Camera& camera, const ViewShot& shot) {
        camera.setNearClipDistance(shot.nearClip);
        camera.setFarClipDistance(shot.farClip);
        camera.setAutoAspectRatio(true);
        window_->addViewport(&camera)->setBackgroundColour(shot.background);
    }

    // A frame of the root, read back: an entity takes its animation states' new times only in a
    // frame with a new number, which a window's own update does not start.
    Ogre::Image frame() {
        ScopedWorkingDir inRoot(hostRoot_.string());
        engine_.root->renderOneFrame();
        window_->update(false);
        Ogre::Image image;
        image.create(Ogre::PF_BYTE_RGB, width_, height_);
        Ogre::PixelBox box = image.getPixelBox();
        window_->copyContentsToMemory(box, box, Ogre::RenderTarget::FB_BACK);
        return image;
    }

    sceneloader::LoadedScene& scene() { return scene_; }

private:
    // The engine reads its media relative to the host root: the working directory while it works.
    std::filesystem::path hostRoot_;
    EngineRoot engine_;
    Ogre::RenderWindow* window_ = nullptr;
    Ogre::SceneManager* sceneManager_ = nullptr;
    sceneloader::LoadedScene scene_;
    unsigned width_ = 0, height_ = 0;
};

} // namespace viewport_test
