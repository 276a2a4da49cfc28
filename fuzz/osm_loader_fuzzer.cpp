// The scene loader on a scene description (.osm): the reader, then the build into a scene
// manager of an engine without a render system, entities as bare nodes (no mesh file is opened),
// and the DotScene document made from what was read. A file either loads or fails with
// SceneFileError; a failed build leaves the scene manager empty; the DotScene document of
// anything read is well-formed XML.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include <OGRE/Ogre.h>
#include <OGRE/OgreDefaultHardwareBufferManager.h>

#include <tinyxml.h>

#include "sceneloader/dotscene_writer.h"
#include "sceneloader/scene_loader.h"

namespace {

// The engine of the process: made once, kept to the end.
struct HeadlessEngine {
    HeadlessEngine() {
        logs = std::make_unique<Ogre::LogManager>();
        logs->createLog("", true, false, true);
        root = std::make_unique<Ogre::Root>("", "", "");
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        textures = std::make_unique<Ogre::DefaultTextureManager>();
        Ogre::MaterialManager::getSingleton().initialise();
        // The default sky materials, so that a sky in the file is built, not only warned about.
        for (const char* name : {"_SkyMaterial/SkyPlane", "_SkyMaterial/SkyBox", "_SkyMaterial/SkyDome"})
            Ogre::MaterialManager::getSingleton().create(name, Ogre::RGN_DEFAULT);
    }
    std::unique_ptr<Ogre::LogManager> logs;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    std::unique_ptr<Ogre::DefaultTextureManager> textures;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HeadlessEngine* engine = new HeadlessEngine;
    (void)engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    sceneloader::SceneDescription description;
    try {
        description = sceneloader::parseSceneDescription(text, "fuzz.osm");
    } catch (const sceneloader::SceneFileError&) {
        return 0;
    }
    TiXmlDocument dotScene;
    dotScene.Parse(sceneloader::dotSceneDocument(description).c_str());
    if (dotScene.Error()) {
        std::cerr << "the DotScene document is not well-formed: " << dotScene.ErrorDesc() << "\n";
        std::abort();
    }
    Ogre::SceneManager* scene = Ogre::Root::getSingleton().createSceneManager();
    sceneloader::LoadOptions options;
    options.loadMeshes = false;
    try {
        sceneloader::buildScene(description, *scene, options);
    } catch (const sceneloader::SceneFileError& e) {
        if (scene->getRootSceneNode()->numChildren() != 0 || !scene->getAnimations().empty()) {
            std::cerr << "a failed build left nodes or animations behind: " << e.what() << "\n";
            std::abort();
        }
    }
    Ogre::Root::getSingleton().destroySceneManager(scene);
    return 0;
}
