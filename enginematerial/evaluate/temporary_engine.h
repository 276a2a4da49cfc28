#pragma once
// The engine managers a material compile needs, for one read-back when no engine runs in the
// host (the live viewport is closed). Only managers the process does not have yet are made, and
// those are destroyed again, in reverse order, with this object.

#include <memory>

namespace Ogre {
class LodStrategyManager;
class LogManager;
class MaterialManager;
class ResourceGroupManager;
class TextureManager;
} // namespace Ogre

namespace gesso {

class TemporaryEngine {
public:
    TemporaryEngine();
    ~TemporaryEngine();
    TemporaryEngine(const TemporaryEngine&) = delete;
    TemporaryEngine& operator=(const TemporaryEngine&) = delete;

    // The material manager made here; never null.
    Ogre::MaterialManager* materialManager() const { return materials_.get(); }

private:
    std::unique_ptr<Ogre::LogManager> log_;
    std::unique_ptr<Ogre::ResourceGroupManager> resources_;
    std::unique_ptr<Ogre::LodStrategyManager> lodStrategies_;
    std::unique_ptr<Ogre::TextureManager> textures_;
    std::unique_ptr<Ogre::MaterialManager> materials_;
};

} // namespace gesso
