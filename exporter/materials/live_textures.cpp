/*
 * Fills a material's textures with images read straight from disk, so that loading the material
 * afterwards finds them ready. The walk visits each frame of each texture unit and hands its name
 * to one helper, which passes over names that are not absolute paths and textures already loaded.
 * A file that will not open, or that the engine fails to decode, is logged and the walk goes on.
 */
#include "exporter/materials/live_textures.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <OgreDataStream.h>
#include <OgreImage.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include "exporter/state/export_log.h"

namespace {

void loadByFullPath(const std::string& path, const std::string& group, ExportLog* log) {
    if (path.empty() || !std::filesystem::path(path).is_absolute())
        return;
    // Naming the texture in a unit already made an empty texture of that name, which the engine
    // would try to load from its resource locations.
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    if (!textures) // no render system: nothing would draw the texture
        return;
    // An unloaded texture found here is filled in place below instead of being created a second
    // time under the same name. Once filled it counts as loaded, so another unit naming the same
    // file reads nothing.
    Ogre::TexturePtr texture = textures->getByName(path, group);
    if (texture && texture->isLoaded())
        return;
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*in) {
        if (log)
            log->logMessage("Cannot read texture " + path + "\r\n");
        return;
    }
    // The extension picks the decoder, without its dot and in lower case: "Wood.TGA" gives "tga".
    std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    Ogre::StringUtil::toLowerCase(extension);
    try {
        // The data stream owns the opened file from here on and deletes it when it closes.
        Ogre::DataStreamPtr file = std::make_shared<Ogre::FileStreamDataStream>(path, in.release(), true);
        Ogre::Image image;
        image.load(file, extension);
        if (texture)
            texture->loadImage(image);
        else
            textures->loadImage(path, group, image);
    } catch (const Ogre::Exception& e) {
        if (log)
            log->logMessage("Cannot load texture " + path + ": " + e.getDescription() + "\r\n");
    }
}

} // namespace

void loadLiveTextures(Ogre::Material& material, ExportLog* log) {
    for (Ogre::Technique* technique : material.getTechniques())
        for (Ogre::Pass* pass : technique->getPasses())
            for (Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                for (unsigned frame = 0; frame < unit->getNumFrames(); ++frame)
                    loadByFullPath(unit->getFrameTextureName(frame), material.getGroup(), log);
}
