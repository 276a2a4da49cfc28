#pragma once
// A stand-in for the exporter's interface "Tallow", registered as a core interface: it records
// what the viewport writes through the exporter-pointer list and which operations it calls, and
// its updateScene compiles one unlit box into the viewport's scene the way the exporter's live
// mode hands scene nodes back (addSceneNode).

#include <OGRE/OgreManualObject.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

#include "common/exporter_interface.h"
#include "common/viewport_interface.h"
#include "host/scene/node.h"

class RecordingExporter : public ITallow {
public:
    RecordingExporter()
        : ITallow(TALLOW_INTERFACE_ID, TALLOW_INTERFACE_NAME, "stand-in", nullptr, FP_CORE, {}) {}

    // The exporter's state the pointer list points into.
    IOgreViewPort* viewportInterface = nullptr;
    bool liveMode = false;
    Ogre::SceneManager* sceneManager = nullptr;
    Ogre::MeshManager* meshManager = nullptr;
    Ogre::SkeletonManager* skeletonManager = nullptr;
    bool liveMaterialMode = false;
    Ogre::MaterialManager* materialManager = nullptr;
    Ogre::LogManager* logManager = nullptr;
    Ogre::HardwareBufferManagerBase* liveHardwareBufferManager = nullptr;
    bool engineMaterialMode = false;
    ExporterPointers pointers{&viewportInterface,         &liveMode,          &sceneManager,    &meshManager,
                              &skeletonManager,           &liveMaterialMode,  &materialManager, &logManager,
                              &liveHardwareBufferManager, &engineMaterialMode};

    // What the calls saw.
    int updateSceneCalls = 0;
    bool liveModeDuringUpdate = false;
    bool viewportKnownDuringUpdate = false;
    std::vector<int> loadSettingsCalls; // 1: clearSettings
    int saveSettingsCalls = 0;
    // What the scene's stored settings say.
    int shadowType = 0;
    // The host node the compiled box belongs to (null: nothing is compiled).
    INode* boxNode = nullptr;
    // A camera node the compile hands to the viewport (addCamera), null for none.
    INode* cameraNode = nullptr;

    ExporterPointers* getExporterPtr() override { return &pointers; }
    void updateScene(INode*, int) override {
        ++updateSceneCalls;
        liveModeDuringUpdate = liveMode && sceneManager && materialManager;
        viewportKnownDuringUpdate = viewportInterface != nullptr;
        if (cameraNode && viewportInterface)
            viewportInterface->addCamera(cameraNode);
        if (!boxNode || !sceneManager || !viewportInterface)
            return;
        Ogre::ManualObject* box = sceneManager->createManualObject("__HALYARD_Box");
        box->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
        for (int c = 0; c < 4; ++c) {
            box->position(c & 1 ? 20.0f : -20.0f, c & 2 ? 20.0f : -20.0f, 0.0f);
            box->colour(Ogre::ColourValue::Red);
        }
        box->quad(0, 1, 3, 2);
        box->quad(2, 3, 1, 0);
        box->end();
        Ogre::SceneNode* node = sceneManager->getRootSceneNode()->createChildSceneNode("__HALYARD_Box_node");
        node->attachObject(box);
        viewportInterface->addSceneNode(node, boxNode);
    }
    void loadSettings(bool clearSettings) override { loadSettingsCalls.push_back(clearSettings ? 1 : 0); }
    void saveSettings() override { ++saveSettingsCalls; }

    void exportMesh(INode*, TimeValue, const std::string&) override {}
    void addNode(INode*, TimeValue, IOgreViewPort*) override {}
    void updateMaterial(Mtl*, const std::string&, MaterialNameList*) override {}
    void compileAnimation(INode*, const AnimationClipList*, std::vector<NodeAnimation>*) override {}
    void setSceneMgrType(int) override {}
    void setWorldGeometry(const char*) override {}
    void setShadowType(int) override {}
    void setShadowSettings(int, int) override {}
    void setShadowColor(int, int, int) override {}
    int getSceneMgrType() override { return 0; }
    std::string getWorldGeometry() override { return {}; }
    int getShadowType() override { return shadowType; }
    Color getShadowColor() override { return {0.25f, 0.5f, 0.75f}; }
    int getShadowSize() override { return 512; }
    int getShadowCount() override { return 1; }
    void setSkyType(int) override {}
    void setSkyMaterial(Mtl*) override {}
    void setSkySettings(bool, float, float, float, float, int, int) override {}
    int getSkyType() override { return 0; }
    Mtl* getSkyMaterial() override { return nullptr; }
    bool getSkyDrawFirst() override { return true; }
    float getSkyDist() override { return 5000; }
    float getSkyScale() override { return 1; }
    float getSkyTiling() override { return 10; }
    float getSkyBow() override { return 0; }
    int getSkyXSegments() override { return 1; }
    int getSkyYSegments() override { return 1; }
};
