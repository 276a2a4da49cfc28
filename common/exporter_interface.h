#pragma once
// The exporter's interface "Tallow" as other plug-ins call it: directly, as virtual operations
// of the interface object, by slot: they find the exporter's FPInterface by its Interface_ID and
// static_cast it to this class. The declaration order below (after FPInterfaceDesc's own) is
// that slot order and is part of the contract between separately built libraries (the viewport
// calls updateScene, addNode, getExporterPtr, compileAnimation, the getters, loadSettings and
// saveSettings by slot).
//
// Nothing here returns a status; failures inside are logged or reported by the exporter. All
// calls come on the host's user-interface thread. Lists passed in belong to the caller.

#include <string>
#include <utility>
#include <vector>

#include "common/animation_clip.h"
#include "common/plugin_ids.h"
#include "host/math/color.h"
#include "host/plugin/fp_interface.h"
#include "host/types.h"

class INode;
class Mtl;
class IOgreViewPort;
struct NodeAnimation;
namespace Ogre {
class HardwareBufferManagerBase;
class LogManager;
class MaterialManager;
class MeshManager;
class SceneManager;
class SkeletonManager;
} // namespace Ogre

// The exporter-pointer list: where the viewport writes the engine objects and switches it lends
// to the exporter. Each entry points into the exporter library's per-library state and stays
// valid while that library is loaded; the order of the entries is part of the contract.
struct ExporterPointers {
    IOgreViewPort** viewportInterface;
    bool* liveMode;
    Ogre::SceneManager** sceneManager;
    Ogre::MeshManager** meshManager;
    Ogre::SkeletonManager** skeletonManager;
    bool* liveMaterialMode;
    Ogre::MaterialManager** materialManager;
    Ogre::LogManager** logManager;
    Ogre::HardwareBufferManagerBase** liveHardwareBufferManager;
    bool* engineMaterialMode;
};

// Filled by updateMaterial: per material slot, the engine material name and its host material.
using MaterialNameList = std::vector<std::pair<std::string, Mtl*>>;

class ITallow : public FPInterfaceDesc {
public:
    // The descriptor arguments of FPInterfaceDesc: id, name, description, class, flags, table.
    using FPInterfaceDesc::FPInterfaceDesc;
    // This interface's identity without class and without published functions (test doubles).
    ITallow() : FPInterfaceDesc(TALLOW_INTERFACE_ID, TALLOW_INTERFACE_NAME, "DazoZuduzade", nullptr, 0, {}) {}

    // Writes the node's mesh to the given file.
    virtual void exportMesh(INode* node, TimeValue time, const std::string& filename) = 0;
    // Live compile of one geometric node into the viewport's engine; time is not used.
    virtual void addNode(INode* node, TimeValue time, IOgreViewPort* viewport) = 0;
    // Live walk of the node's children (or of the node itself when it has none); selected == 1
    // limits it to the selection.
    virtual void updateScene(INode* node, int selected) = 0;
    // Converts mtl under name into the live engine; appends slot names to names when not null.
    virtual void updateMaterial(Mtl* mtl, const std::string& name, MaterialNameList* names) = 0;
    virtual ExporterPointers* getExporterPtr() = 0;
    // Samples the node's animation for every clip and appends the results.
    virtual void compileAnimation(INode* node, const AnimationClipList* clips,
                                  std::vector<NodeAnimation>* result) = 0;
    virtual void setSceneMgrType(int sceneType) = 0;
    // A null filename is ignored.
    virtual void setWorldGeometry(const char* filename) = 0;
    virtual void setShadowType(int shadowType) = 0;
    virtual void setShadowSettings(int size, int count) = 0;
    // Components 0 to 255.
    virtual void setShadowColor(int red, int green, int blue) = 0;
    virtual int getSceneMgrType() = 0;
    virtual std::string getWorldGeometry() = 0;
    virtual int getShadowType() = 0;
    // Red, green, blue from 0 to 1.
    virtual Color getShadowColor() = 0;
    virtual int getShadowSize() = 0;
    virtual int getShadowCount() = 0;
    virtual void setSkyType(int skyType) = 0;
    virtual void setSkyMaterial(Mtl* mtl) = 0;
    virtual void setSkySettings(bool drawFirst, float dist, float scale, float tiling, float bow,
                                int xSegments, int ySegments) = 0;
    virtual int getSkyType() = 0;
    virtual Mtl* getSkyMaterial() = 0;
    virtual bool getSkyDrawFirst() = 0;
    virtual float getSkyDist() = 0;
    virtual float getSkyScale() = 0;
    virtual float getSkyTiling() = 0;
    virtual float getSkyBow() = 0;
    virtual int getSkyXSegments() = 0;
    virtual int getSkyYSegments() = 0;
    // clearSettings resets the scene settings without reading the scene.
    virtual void loadSettings(bool clearSettings) = 0;
    virtual void saveSettings() = 0;
};
