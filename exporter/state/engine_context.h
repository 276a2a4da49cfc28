#pragma once
// The engine objects the exporter's compilers use, and the live-mode switches. In a file export
// the exporter creates and destroys its own managers here; while the live viewport drives a
// compile it writes its own objects here (through the exporter-pointer list) and the exporter
// only borrows them. Null pointers mean "not available". One instance per loaded library
// (LibraryState, library_state.h).

namespace Ogre {
class DefaultHardwareBufferManager;
class HardwareBufferManagerBase;
class LogManager;
class MaterialManager;
class MaterialSerializer;
class MeshManager;
class MeshSerializer;
class ResourceGroupManager;
class SceneManager;
class SkeletonManager;
class SkeletonSerializer;
} // namespace Ogre
class IOgreViewPort;

struct EngineContext {
    // Set while the viewport drives a compile; at the start of a file export it means: use the
    // viewport's engine objects instead of creating our own.
    IOgreViewPort* viewportInterface = nullptr;
    // Names get the live prefix and compiled objects go to the live scene.
    bool liveMode = false;
    Ogre::SceneManager* sceneManager = nullptr; // the live scene manager; null in a file export
    Ogre::MeshManager* meshManager = nullptr;
    Ogre::SkeletonManager* skeletonManager = nullptr;
    // Converted materials are loaded and handed to the viewport.
    bool liveMaterialMode = false;
    Ogre::MaterialManager* materialManager = nullptr;
    Ogre::LogManager* logManager = nullptr;
    // Used by the mesh compiler when the exporter has no buffer manager of its own.
    Ogre::HardwareBufferManagerBase* liveHardwareBufferManager = nullptr;
    // Compiling on behalf of the engine-material plug-in.
    bool engineMaterialMode = false;

    // Created and destroyed by a file export (never set in live mode).
    Ogre::ResourceGroupManager* resourceGroupManager = nullptr;
    Ogre::DefaultHardwareBufferManager* defaultHardwareBufferManager = nullptr;
    Ogre::MeshSerializer* meshSerializer = nullptr;
    Ogre::MaterialSerializer* materialSerializer = nullptr;
    Ogre::SkeletonSerializer* skeletonSerializer = nullptr;
};
