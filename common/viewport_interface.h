#pragma once
// The live viewport's interface "OgreViewPort" as other plug-ins call it: directly, as virtual
// operations of the interface object, by slot: they find the viewport's FPInterface by its
// Interface_ID and static_cast it to this class. The declaration order below (after
// FPInterfaceDesc's own) is that slot order and is part of the contract between separately built
// libraries: insert nothing, reorder nothing.
//
// The viewport owns every engine object it returns or is handed; callers only borrow them, and
// a borrowed pointer stays valid until the viewport's engine view closes. Pointers returned are
// null while no engine view is open. Colours are red, green, blue from 0 to 1; integer colour
// components are 0 to 255. Every operation is called on the host's user-interface thread and
// may be re-entered from the viewport's own updateScene (the exporter calls addSceneNode then).

#include <string>

#include "common/plugin_ids.h"
#include "host/math/color.h"
#include "host/plugin/fp_interface.h"

class INode;
class Mtl;
namespace Ogre {
class Material;
class Root;
class SceneManager;
class SceneNode;
} // namespace Ogre

class IOgreViewPort : public FPInterfaceDesc {
public:
    // The descriptor arguments of FPInterfaceDesc: id, name, description, class, flags, table.
    using FPInterfaceDesc::FPInterfaceDesc;
    // This interface's identity without class and without published functions (test doubles).
    IOgreViewPort()
        : FPInterfaceDesc(OGREVIEWPORT_INTERFACE_ID, OGREVIEWPORT_INTERFACE_NAME, "Ogre Viewport", nullptr, 0,
                          {}) {}

    // Compiles the whole scene (or its selection) into the engine view, then renders a frame.
    virtual void updateScene(bool selected) = 0;
    virtual void addEntity(INode* node) = 0;
    // Lends the viewport's engine managers to the exporter through its exporter-pointer list.
    virtual void configure() = 0;
    virtual void debugOverlay(bool show) = 0;
    virtual void clearScene() = 0;
    virtual Ogre::Root* getRoot() = 0;
    virtual Ogre::SceneManager* getSceneMgr() = 0;
    virtual void addCamera(INode* node) = 0;
    virtual void addLight(INode* node) = 0;
    // Takes a scene node compiled for the host node into the mirror; the viewport owns it then.
    virtual void addSceneNode(Ogre::SceneNode* sceneNode, INode* node) = 0;
    virtual void removeSceneNode(INode* node) = 0;
    // Records the engine material compiled for mtl; nothing happens when mtl is null.
    virtual void addMaterial(Ogre::Material* material, Mtl* mtl) = 0;
    virtual void removeMaterial(Mtl* mtl) = 0;
    virtual void setAutoUpdateScene(bool active) = 0;
    virtual void setAutoUpdate(bool active) = 0;
    virtual void setCamSpeed(float keyboardSpeed, float mouseSpeed) = 0;
    virtual void setBkgColor(int red, int green, int blue) = 0;
    virtual void setAmbientLight(int red, int green, int blue) = 0;
    // 0-based scene manager type.
    virtual void setSceneMgrType(int sceneType) = 0;
    virtual void setWorldGeometry(const std::string& filename) = 0;
    virtual bool getAutoUpdateScene() = 0;
    virtual bool getAutoUpdate() = 0;
    // The keyboard speed when keyboardSpeed is true, else the mouse speed.
    virtual float getCamSpeed(bool keyboardSpeed) = 0;
    virtual Color getBkgColor() = 0;
    virtual Color getAmbientLight() = 0;
    virtual int getSceneMgrType() = 0;
    // gpuProgramType 0 edits the pass's vertex program, 1 its fragment program.
    virtual void editShader(Mtl* mtl, int gpuProgramType) = 0;
    virtual void setShadowType(int shadowType) = 0;
    virtual void setShadowColor(int red, int green, int blue) = 0;
    virtual void setShadowSettings(int size, int count) = 0;
    // skyType 0 none, 1 plane, 2 box, 3 dome; mtl may be null.
    virtual void setSkySettings(int skyType, Mtl* mtl, bool drawFirst, float dist, float scale, float tiling,
                                float bow, int xSegments, int ySegments) = 0;
    virtual void setRenderSystem(int renderId) = 0;
    virtual int getRenderSystem() = 0;
};
