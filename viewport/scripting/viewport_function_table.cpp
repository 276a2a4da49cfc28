#include "viewport/scripting/viewport_function_table.h"

#include <OGRE/OgreMaterial.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

#include "viewport/scripting/viewport_interface_impl.h"

namespace {

using M = OgreViewPortInterface;

FPParamDef param(const char* name, const char* description, ParamType2 type) {
    return {name, description, type};
}

FPFunctionDef fn(FunctionID id, const char* name, const char* description, ParamType2 result,
                 std::vector<FPParamDef> params, FPInvoker invoke) {
    FPFunctionDef def;
    def.ID = id;
    def.internal_name = name;
    def.description = description;
    def.result_type = result;
    def.params = std::move(params);
    def.invoke = std::move(invoke);
    return def;
}

std::vector<FPParamDef> rgb() {
    return {param("red", "Red Component", TYPE_INT), param("green", "Green Component", TYPE_INT),
            param("blue", "Blue Component", TYPE_INT)};
}

} // namespace

const std::vector<FPFunctionDef>& viewportFunctionTable() {
    static const std::vector<FPFunctionDef> table = {
        fn(1, "updateScene", "Update Scene", TYPE_VOID, {param("selected", "Selected", TYPE_BOOL)},
           FPMethod(&M::updateScene)),
        fn(3, "addEntity", "Add Entity", TYPE_VOID, {param("node", "Node", TYPE_INODE)},
           FPMethod(&M::addEntity)),
        fn(0, "configure", "Configure", TYPE_VOID, {}, FPMethod(&M::configure)),
        fn(2, "debugOverlay", "Debug Overlay", TYPE_VOID, {param("show", "Show", TYPE_BOOL)},
           FPMethod(&M::debugOverlay)),
        fn(6, "clearScene", "Clear Scene", TYPE_VOID, {}, FPMethod(&M::clearScene)),
        fn(7, "getRoot", "Get Root", TYPE_VALUE, {}, FPMethod(&M::getRoot)),
        fn(8, "getSceneMgr", "Get SceneManager", TYPE_VALUE, {}, FPMethod(&M::getSceneMgr)),
        fn(9, "addSceneNode", "Add SceneNode", TYPE_VOID,
           {param("sceneNode", "Node", TYPE_VALUE), param("node", "Node", TYPE_INODE)},
           FPMethod(&M::addSceneNode)),
        fn(10, "removeSceneNode", "Remove SceneNode", TYPE_VOID, {param("node", "Node", TYPE_INODE)},
           FPMethod(&M::removeSceneNode)),
        fn(11, "addMaterial", "Add Material", TYPE_VOID,
           {param("material", "Material", TYPE_VALUE), param("mtl", "Mtl", TYPE_MTL)},
           FPMethod(&M::addMaterial)),
        fn(12, "removeMaterial", "Remove Material", TYPE_VOID, {param("mtl", "Mtl", TYPE_MTL)},
           FPMethod(&M::removeMaterial)),
        fn(13, "setAutoUpdateScene", "Set Auto Update", TYPE_VOID, {param("active", "Active", TYPE_BOOL)},
           FPMethod(&M::setAutoUpdateScene)),
        fn(14, "setAutoUpdate", "Set Auto Update", TYPE_VOID, {param("active", "Active", TYPE_BOOL)},
           FPMethod(&M::setAutoUpdate)),
        fn(15, "setCamSpeed", "Set Camera Speed", TYPE_VOID,
           {param("keyboardSpeed", "Camera Keys Speed", TYPE_FLOAT),
            param("mouseSpeed", "Camera Mouse Speed", TYPE_FLOAT)},
           FPMethod(&M::setCamSpeed)),
        fn(16, "setBkgColor", "Set background color", TYPE_VOID, rgb(), FPMethod(&M::setBkgColor)),
        fn(17, "setAmbientLight", "Set Ambient Light", TYPE_VOID, rgb(), FPMethod(&M::setAmbientLight)),
        fn(18, "setSceneMgrType", "Set SceneManager Type", TYPE_VOID,
           {param("sceneType", "Scene Type", TYPE_INDEX)}, FPMethod(&M::setSceneMgrType)),
        fn(19, "setWorldGeometry", "Set World Geometry", TYPE_VOID,
           {param("filename", "Filename", TYPE_STRING)}, FPMethod(&M::setWorldGeometry)),
        fn(20, "getAutoUpdateScene", "Get Auto Update", TYPE_BOOL, {}, FPMethod(&M::getAutoUpdateScene)),
        fn(21, "getAutoUpdate", "Get Auto Update", TYPE_BOOL, {}, FPMethod(&M::getAutoUpdate)),
        fn(22, "getCamSpeed", "Get Cam Speed", TYPE_FLOAT,
           {param("keyboardSpeed", "Camera Keys Speed", TYPE_BOOL)}, FPMethod(&M::getCamSpeed)),
        fn(23, "getBkgColor", "Get background color", TYPE_COLOR, {}, FPMethod(&M::getBkgColor)),
        fn(24, "getAmbientLight", "Get Ambient Light", TYPE_COLOR, {}, FPMethod(&M::getAmbientLight)),
        fn(25, "getSceneMgrType", "Get SceneManager Type", TYPE_INT, {}, FPMethod(&M::getSceneMgrType)),
        fn(4, "addCamera", "Add Camera", TYPE_VOID, {param("node", "Node", TYPE_INODE)},
           FPMethod(&M::addCamera)),
        fn(5, "addLight", "Add Light", TYPE_VOID, {param("node", "Node", TYPE_INODE)},
           FPMethod(&M::addLight)),
        fn(26, "editShader", "Edit Shader", TYPE_VOID,
           {param("mtl", "Mtl", TYPE_MTL), param("gpuProgramType", "Gpu Program Type", TYPE_INT)},
           FPMethod(&M::editShader)),
        fn(27, "setShadowType", "Set Shadow Type", TYPE_VOID,
           {param("shadowType", "Shadow Type", TYPE_INDEX)}, FPMethod(&M::setShadowType)),
        fn(28, "setShadowColor", "Set Shadow Color", TYPE_VOID, rgb(), FPMethod(&M::setShadowColor)),
        fn(29, "setShadowSettings", "Set Shadow Settings", TYPE_VOID,
           {param("size", "Size", TYPE_INT), param("count", "Count", TYPE_INT)},
           FPMethod(&M::setShadowSettings)),
        fn(30, "setSkySettings", "Set Sky Settings", TYPE_VOID,
           {param("skyType", "Sky Type", TYPE_INDEX), param("mtl", "Mtl", TYPE_MTL),
            param("drawFirst", "Value", TYPE_BOOL), param("dist", "Value", TYPE_FLOAT),
            param("scale", "Value", TYPE_FLOAT), param("tiling", "Value", TYPE_FLOAT),
            param("bow", "Value", TYPE_FLOAT), param("xSegments", "Value", TYPE_INT),
            param("ySegments", "Value", TYPE_INT)},
           FPMethod(&M::setSkySettings)),
        fn(31, "setRenderSystem", "Set Render System", TYPE_VOID, {param("renderId", "Render Id", TYPE_INT)},
           FPMethod(&M::setRenderSystem)),
        fn(32, "getRenderSystem", "Get Render System", TYPE_INT, {}, FPMethod(&M::getRenderSystem)),
    };
    return table;
}
