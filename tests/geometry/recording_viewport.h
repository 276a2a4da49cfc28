#pragma once
// A stand-in for the live viewport that records the scene nodes the exporter hands it and the
// host nodes it is told to forget; every other operation does nothing.

#include <utility>
#include <vector>

#include "common/viewport_interface.h"

class RecordingViewport : public IOgreViewPort {
public:
    std::vector<std::pair<Ogre::SceneNode*, INode*>> added;
    std::vector<INode*> removed;

    void addSceneNode(Ogre::SceneNode* sceneNode, INode* node) override { added.emplace_back(sceneNode, node); }
    void removeSceneNode(INode* node) override { removed.push_back(node); }

    void updateScene(bool) override {}
    void addEntity(INode*) override {}
    void configure() override {}
    void debugOverlay(bool) override {}
    void clearScene() override {}
    Ogre::Root* getRoot() override { return nullptr; }
    Ogre::SceneManager* getSceneMgr() override { return nullptr; }
    void addCamera(INode*) override {}
    void addLight(INode*) override {}
    void addMaterial(Ogre::Material*, Mtl*) override {}
    void removeMaterial(Mtl*) override {}
    void setAutoUpdateScene(bool) override {}
    void setAutoUpdate(bool) override {}
    void setCamSpeed(float, float) override {}
    void setBkgColor(int, int, int) override {}
    void setAmbientLight(int, int, int) override {}
    void setSceneMgrType(int) override {}
    void setWorldGeometry(const std::string&) override {}
    bool getAutoUpdateScene() override { return false; }
    bool getAutoUpdate() override { return false; }
    float getCamSpeed(bool) override { return 0.0f; }
    Color getBkgColor() override { return {}; }
    Color getAmbientLight() override { return {}; }
    int getSceneMgrType() override { return 0; }
    void editShader(Mtl*, int) override {}
    void setShadowType(int) override {}
    void setShadowColor(int, int, int) override {}
    void setShadowSettings(int, int) override {}
    void setSkySettings(int, Mtl*, bool, float, float, float, float, int, int) override {}
    void setRenderSystem(int) override {}
    int getRenderSystem() override { return 0; }
};
