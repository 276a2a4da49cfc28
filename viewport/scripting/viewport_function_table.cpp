/*
 * Describes the viewport's script functions as data, tying each published id and name to the
 * member function of OgreViewPortInterface that does the work. The interface's constructor hands
 * the table to its base class, so a script call goes from an entry here to the method named in it.
 * An entry's parameter list has to agree with that method's signature in number, order and type,
 * for example two TYPE_FLOAT parameters for the two floats of setCamSpeed. The table is built once
 * and then only read.
 */
#include "viewport/scripting/viewport_function_table.h"

#include <OGRE/OgreMaterial.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

#include "viewport/scripting/viewport_interface_impl.h"

namespace {

using M = OgreViewPortInterface;

// The parameter list shared by setBkgColor, setAmbientLight and setShadowColor. These methods
// divide each component by 255, so scripts pass whole numbers from 0 to 255. A change here changes
// the signature of all three functions at once.
std::vector<FPParamDef> rgb() {
    return {FPParam("red", "Red Component", TYPE_INT), FPParam("green", "Green Component", TYPE_INT),
            FPParam("blue", "Blue Component", TYPE_INT)};
}

} // namespace

// The local static is filled on the first call, and later calls return the same vector. This also
// makes it usable from constructors of other static objects, whatever order those are built in.
// Callers get a const reference and do not own the table.
const std::vector<FPFunctionDef>& viewportFunctionTable() {
    // An entry's position is not its id: the first entry has id 1, the third has id 0, and ids 4
    // and 5 stand after 25. Look a function up by its id or name, not by indexing the vector. A
    // new function needs an id that no other entry has, and moving an entry changes the order in
    // which scripts see the list. Descriptions are not unique either: setAutoUpdateScene and
    // setAutoUpdate share one, so only id and name tell them apart. Engine objects such as the
    // root, scene nodes and materials travel as TYPE_VALUE, host objects as TYPE_INODE or
    // TYPE_MTL.
    static const std::vector<FPFunctionDef> table = {
        FPFunction(1, "updateScene", "Update Scene", TYPE_VOID, {FPParam("selected", "Selected", TYPE_BOOL)},
                   FPMethod(&M::updateScene)),
        FPFunction(3, "addEntity", "Add Entity", TYPE_VOID, {FPParam("node", "Node", TYPE_INODE)},
                   FPMethod(&M::addEntity)),
        FPFunction(0, "configure", "Configure", TYPE_VOID, {}, FPMethod(&M::configure)),
        FPFunction(2, "debugOverlay", "Debug Overlay", TYPE_VOID, {FPParam("show", "Show", TYPE_BOOL)},
                   FPMethod(&M::debugOverlay)),
        FPFunction(6, "clearScene", "Clear Scene", TYPE_VOID, {}, FPMethod(&M::clearScene)),
        FPFunction(7, "getRoot", "Get Root", TYPE_VALUE, {}, FPMethod(&M::getRoot)),
        FPFunction(8, "getSceneMgr", "Get SceneManager", TYPE_VALUE, {}, FPMethod(&M::getSceneMgr)),
        FPFunction(9, "addSceneNode", "Add SceneNode", TYPE_VOID,
                   {FPParam("sceneNode", "Node", TYPE_VALUE), FPParam("node", "Node", TYPE_INODE)},
                   FPMethod(&M::addSceneNode)),
        FPFunction(10, "removeSceneNode", "Remove SceneNode", TYPE_VOID,
                   {FPParam("node", "Node", TYPE_INODE)}, FPMethod(&M::removeSceneNode)),
        FPFunction(11, "addMaterial", "Add Material", TYPE_VOID,
                   {FPParam("material", "Material", TYPE_VALUE), FPParam("mtl", "Mtl", TYPE_MTL)},
                   FPMethod(&M::addMaterial)),
        FPFunction(12, "removeMaterial", "Remove Material", TYPE_VOID, {FPParam("mtl", "Mtl", TYPE_MTL)},
                   FPMethod(&M::removeMaterial)),
        FPFunction(13, "setAutoUpdateScene", "Set Auto Update", TYPE_VOID,
                   {FPParam("active", "Active", TYPE_BOOL)}, FPMethod(&M::setAutoUpdateScene)),
        FPFunction(14, "setAutoUpdate", "Set Auto Update", TYPE_VOID,
                   {FPParam("active", "Active", TYPE_BOOL)}, FPMethod(&M::setAutoUpdate)),
        FPFunction(15, "setCamSpeed", "Set Camera Speed", TYPE_VOID,
                   {FPParam("keyboardSpeed", "Camera Keys Speed", TYPE_FLOAT),
                    FPParam("mouseSpeed", "Camera Mouse Speed", TYPE_FLOAT)},
                   FPMethod(&M::setCamSpeed)),
        FPFunction(16, "setBkgColor", "Set background color", TYPE_VOID, rgb(), FPMethod(&M::setBkgColor)),
        FPFunction(17, "setAmbientLight", "Set Ambient Light", TYPE_VOID, rgb(),
                   FPMethod(&M::setAmbientLight)),
        FPFunction(18, "setSceneMgrType", "Set SceneManager Type", TYPE_VOID,
                   {FPParam("sceneType", "Scene Type", TYPE_INDEX)}, FPMethod(&M::setSceneMgrType)),
        FPFunction(19, "setWorldGeometry", "Set World Geometry", TYPE_VOID,
                   {FPParam("filename", "Filename", TYPE_STRING)}, FPMethod(&M::setWorldGeometry)),
        FPFunction(20, "getAutoUpdateScene", "Get Auto Update", TYPE_BOOL, {},
                   FPMethod(&M::getAutoUpdateScene)),
        FPFunction(21, "getAutoUpdate", "Get Auto Update", TYPE_BOOL, {}, FPMethod(&M::getAutoUpdate)),
        FPFunction(22, "getCamSpeed", "Get Cam Speed", TYPE_FLOAT,
                   {FPParam("keyboardSpeed", "Camera Keys Speed", TYPE_BOOL)}, FPMethod(&M::getCamSpeed)),
        FPFunction(23, "getBkgColor", "Get background color", TYPE_COLOR, {}, FPMethod(&M::getBkgColor)),
        FPFunction(24, "getAmbientLight", "Get Ambient Light", TYPE_COLOR, {}, FPMethod(&M::getAmbientLight)),
        FPFunction(25, "getSceneMgrType", "Get SceneManager Type", TYPE_INT, {},
                   FPMethod(&M::getSceneMgrType)),
        FPFunction(4, "addCamera", "Add Camera", TYPE_VOID, {FPParam("node", "Node", TYPE_INODE)},
                   FPMethod(&M::addCamera)),
        FPFunction(5, "addLight", "Add Light", TYPE_VOID, {FPParam("node", "Node", TYPE_INODE)},
                   FPMethod(&M::addLight)),
        FPFunction(26, "editShader", "Edit Shader", TYPE_VOID,
                   {FPParam("mtl", "Mtl", TYPE_MTL), FPParam("gpuProgramType", "Gpu Program Type", TYPE_INT)},
                   FPMethod(&M::editShader)),
        FPFunction(27, "setShadowType", "Set Shadow Type", TYPE_VOID,
                   {FPParam("shadowType", "Shadow Type", TYPE_INDEX)}, FPMethod(&M::setShadowType)),
        FPFunction(28, "setShadowColor", "Set Shadow Color", TYPE_VOID, rgb(), FPMethod(&M::setShadowColor)),
        FPFunction(29, "setShadowSettings", "Set Shadow Settings", TYPE_VOID,
                   {FPParam("size", "Size", TYPE_INT), FPParam("count", "Count", TYPE_INT)},
                   FPMethod(&M::setShadowSettings)),
        FPFunction(30, "setSkySettings", "Set Sky Settings", TYPE_VOID,
                   {FPParam("skyType", "Sky Type", TYPE_INDEX), FPParam("mtl", "Mtl", TYPE_MTL),
                    FPParam("drawFirst", "Value", TYPE_BOOL), FPParam("dist", "Value", TYPE_FLOAT),
                    FPParam("scale", "Value", TYPE_FLOAT), FPParam("tiling", "Value", TYPE_FLOAT),
                    FPParam("bow", "Value", TYPE_FLOAT), FPParam("xSegments", "Value", TYPE_INT),
                    FPParam("ySegments", "Value", TYPE_INT)},
                   FPMethod(&M::setSkySettings)),
        FPFunction(31, "setRenderSystem", "Set Render System", TYPE_VOID,
                   {FPParam("renderId", "Render Id", TYPE_INT)}, FPMethod(&M::setRenderSystem)),
        FPFunction(32, "getRenderSystem", "Get Render System", TYPE_INT, {}, FPMethod(&M::getRenderSystem)),
    };
    // The vector lives until the program ends, so the reference may be kept.
    return table;
}
