#pragma once
// OgreViewPortInterface: the viewport's interface "OgreViewPort" as the exporter and the
// engine-material plug-in call it, by slot (common/viewport_interface.h). Every operation works
// on the one ViewportUtility; operations that need the engine do nothing while no view is open.

#include "common/viewport_interface.h"

class ClassDesc;
class ViewportUtility;

class OgreViewPortInterface : public IOgreViewPort {
public:
    // Attached to classDesc (which must outlive it); works on utility.
    OgreViewPortInterface(ClassDesc* classDesc, ViewportUtility& utility);

    void updateScene(bool selected) override;
    void addEntity(INode* node) override;
    void configure() override;
    void debugOverlay(bool show) override;
    void clearScene() override;
    Ogre::Root* getRoot() override;
    Ogre::SceneManager* getSceneMgr() override;
    void addCamera(INode* node) override;
    void addLight(INode* node) override;
    void addSceneNode(Ogre::SceneNode* sceneNode, INode* node) override;
    void removeSceneNode(INode* node) override;
    void addMaterial(Ogre::Material* material, Mtl* mtl) override;
    void removeMaterial(Mtl* mtl) override;
    void setAutoUpdateScene(bool active) override;
    void setAutoUpdate(bool active) override;
    void setCamSpeed(float keyboardSpeed, float mouseSpeed) override;
    void setBkgColor(int red, int green, int blue) override;
    void setAmbientLight(int red, int green, int blue) override;
    void setSceneMgrType(int sceneType) override;
    void setWorldGeometry(const std::string& filename) override;
    bool getAutoUpdateScene() override;
    bool getAutoUpdate() override;
    float getCamSpeed(bool keyboardSpeed) override;
    Color getBkgColor() override;
    Color getAmbientLight() override;
    int getSceneMgrType() override;
    void editShader(Mtl* mtl, int gpuProgramType) override;
    void setShadowType(int shadowType) override;
    void setShadowColor(int red, int green, int blue) override;
    void setShadowSettings(int size, int count) override;
    void setSkySettings(int skyType, Mtl* mtl, bool drawFirst, float dist, float scale, float tiling,
                        float bow, int xSegments, int ySegments) override;
    void setRenderSystem(int renderId) override;
    int getRenderSystem() override;

private:
    ViewportUtility& utility_;
};
