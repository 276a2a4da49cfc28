/*
 * Implements the viewport interface with empty operations, so that a test class compiles with just
 * the overrides it cares about. Setters drop their arguments and getters answer with fixed values,
 * so nothing set through the stub can be read back. It adds no state of its own; a test that
 * records calls brings its own storage. A new pure virtual operation in the interface needs an
 * override here too, or the classes derived from this one become abstract.
 */
#pragma once
// A live viewport that does nothing: tests derive from it and override only the operations
// whose calls they record or answer.

#include <string>

#include "common/viewport_interface.h"

class ViewportStub : public IOgreViewPort {
public:
    using IOgreViewPort::IOgreViewPort;
    void updateScene(bool) override {}
    void addEntity(INode*) override {}
    void configure() override {}
    void debugOverlay(bool) override {}
    void clearScene() override {}
    // Null here and in the next getter: a test whose code needs a root or a scene manager has to
    // override them.
    Ogre::Root* getRoot() override { return nullptr; }
    Ogre::SceneManager* getSceneMgr() override { return nullptr; }
    void addCamera(INode*) override {}
    void addLight(INode*) override {}
    void addSceneNode(Ogre::SceneNode*, INode*) override {}
    void removeSceneNode(INode*) override {}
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
