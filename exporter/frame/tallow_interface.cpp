/*
 * Publishes the exporter's operations to the host through two descriptors that work on one
 * LibraryState, so a value set through one is read back through the other. A script call enters at
 * Invoke, which finds the function by id, checks its arguments, runs its invoker and turns
 * exceptions into a status with an error text. The scene setters and getters work on
 * library_.scene in memory; loadSettings and saveSettings exchange it with the scene's root node.
 * Setting the sky also reaches outside that memory, to the root node's material reference and to a
 * running viewport.
 */
#include "exporter/frame/tallow_interface.h"

#include <exception>

#include "common/viewport_interface.h"
#include "exporter/frame/exporter_class_desc.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/frame/settings_store.h"
#include "exporter/frame/strings.h"
#include "host/plugin/notify.h"
#include "host/scene/interface.h"
#include "host/scene/material.h"
#include "host/scene/node.h"

namespace {

using M = ExporterInterface;

// The published updateScene has no parameter for the selection switch: a script walks the
// whole subtree.
void invokeUpdateScene(FPInterface& self, const FPFunctionDef&, FPValue& result, const FPParams& p) {
    // The 0 matters: updateScene turns the selected-only export on for the value 1 alone.
    static_cast<M&>(self).updateScene(p[0].n(), 0);
    result.Free();
}

// Copies the entries with ids from 6 up, so the core descriptor owns a list of its own. The six
// functions below that, exportMesh to compileAnimation, are not listed there, though Invoke still
// runs them on either descriptor because it searches the full table.
std::vector<FPFunctionDef> coreFunctions() {
    std::vector<FPFunctionDef> core;
    for (const FPFunctionDef& def : tallowFunctionTable())
        if (def.ID >= TallowFn::firstCoreId)
            core.push_back(def);
    return core;
}

// Null both without a host interface and without a root node, so callers test one pointer for the
// two cases.
INode* sceneRoot() {
    Interface* ip = GetCOREInterface();
    return ip ? ip->GetRootNode() : nullptr;
}

// Gives id 24 the same kind of definition as the table entries, so Invoke can run it by the common
// path while the published list stays without it.
const FPFunctionDef& getSkyScaleDef() {
    static const FPFunctionDef def = FPFunction(TallowFn::getSkyScale, "getSkyScale", "Get Sky Scale",
                                                TYPE_FLOAT, {}, FPMethod(&M::getSkyScale));
    return def;
}

} // namespace

const std::vector<FPFunctionDef>& tallowFunctionTable() {
    // Built once and then shared by reference. Ids must stay unique, since Invoke looks functions
    // up by them, and an id from 6 up also puts an entry into the core interface. The parameters
    // of each entry stand in the order of the method's own arguments; updateScene alone has a
    // handwritten invoker, because its method takes one argument more than is published.
    static const std::vector<FPFunctionDef> table = {
        FPFunction(0, "exportMesh", "Export mesh", TYPE_VOID,
                   {FPParam("node", "Node", TYPE_INODE), FPParam("time", "TimeValue", TYPE_TIMEVALUE),
                    FPParam("filename", "File name", TYPE_STRING)},
                   FPMethod(&M::exportMesh)),
        FPFunction(1, "addNode", "Add Entity", TYPE_VOID,
                   {FPParam("node", "Node", TYPE_INODE), FPParam("time", "TimeValue", TYPE_TIMEVALUE),
                    FPParam("val", "Value", TYPE_INTERFACE)},
                   FPMethod(&M::addNode)),
        FPFunction(2, "updateScene", "Update scene", TYPE_VOID, {FPParam("node", "Node", TYPE_INODE)},
                   invokeUpdateScene),
        FPFunction(3, "updateMaterial", "Update Material", TYPE_VOID,
                   {FPParam("mtl", "Mtl", TYPE_MTL), FPParam("string", "String", TYPE_STRING),
                    FPParam("val", "Value", TYPE_VALUE)},
                   FPMethod(&M::updateMaterial)),
        FPFunction(4, "getExporterPtr", "Get ExporterPtr", TYPE_VALUE, {}, FPMethod(&M::getExporterPtr)),
        FPFunction(5, "compileAnimation", "Compile Animation", TYPE_VOID,
                   {FPParam("node", "Node", TYPE_INODE), FPParam("val", "Value", TYPE_VALUE),
                    FPParam("val", "Value", TYPE_VALUE)},
                   FPMethod(&M::compileAnimation)),
        FPFunction(6, "setSceneMgrType", "Set SceneManager Type", TYPE_VOID,
                   {FPParam("sceneType", "Scene Type", TYPE_INDEX)}, FPMethod(&M::setSceneMgrType)),
        FPFunction(7, "setWorldGeometry", "Set World Geometry", TYPE_VOID,
                   {FPParam("filename", "File name", TYPE_STRING)}, FPMethod(&M::setWorldGeometry)),
        FPFunction(8, "setShadowType", "Set Shadow Type", TYPE_VOID,
                   {FPParam("shadowType", "Shadow Type", TYPE_INDEX)}, FPMethod(&M::setShadowType)),
        FPFunction(9, "setShadowColor", "Set Shadow Color", TYPE_VOID,
                   {FPParam("red", "Red Component", TYPE_INT), FPParam("green", "Green Component", TYPE_INT),
                    FPParam("blue", "Blue Component", TYPE_INT)},
                   FPMethod(&M::setShadowColor)),
        FPFunction(10, "setShadowSettings", "Set Shadow Settings", TYPE_VOID,
                   {FPParam("size", "Size", TYPE_INT), FPParam("count", "Count", TYPE_INT)},
                   FPMethod(&M::setShadowSettings)),
        FPFunction(11, "getSceneMgrType", "Get SceneManager Type", TYPE_INT, {},
                   FPMethod(&M::getSceneMgrType)),
        FPFunction(12, "getWorldGeometry", "Get World Geometry", TYPE_TSTR, {},
                   FPMethod(&M::getWorldGeometry)),
        FPFunction(13, "getShadowType", "Get Shadow Type", TYPE_INT, {}, FPMethod(&M::getShadowType)),
        FPFunction(14, "getShadowColor", "Get Shadow Color", TYPE_COLOR, {}, FPMethod(&M::getShadowColor)),
        FPFunction(15, "getShadowSize", "Get Shadow Size", TYPE_INT, {}, FPMethod(&M::getShadowSize)),
        FPFunction(16, "getShadowCount", "Get Shadow Count", TYPE_INT, {}, FPMethod(&M::getShadowCount)),
        FPFunction(17, "setSkyType", "Set Sky Type", TYPE_VOID, {FPParam("skyType", "Value", TYPE_INDEX)},
                   FPMethod(&M::setSkyType)),
        FPFunction(18, "setSkyMaterial", "Set Sky Material", TYPE_VOID,
                   {FPParam("setSkyMaterial", "Mtl", TYPE_MTL)}, FPMethod(&M::setSkyMaterial)),
        FPFunction(19, "setSkySettings", "Set Sky Settings", TYPE_VOID,
                   {FPParam("drawFirst", "Value", TYPE_BOOL), FPParam("dist", "Value", TYPE_FLOAT),
                    FPParam("scale", "Value", TYPE_FLOAT), FPParam("tiling", "Value", TYPE_FLOAT),
                    FPParam("bow", "Value", TYPE_FLOAT), FPParam("xSegments", "Value", TYPE_INT),
                    FPParam("ySegments", "Value", TYPE_INT)},
                   FPMethod(&M::setSkySettings)),
        FPFunction(20, "getSkyType", "Get Sky Type", TYPE_INT, {}, FPMethod(&M::getSkyType)),
        FPFunction(21, "getSkyMaterial", "Get Sky Mtl", TYPE_MTL, {}, FPMethod(&M::getSkyMaterial)),
        FPFunction(22, "getSkyDrawFirst", "Get Sky Draw First", TYPE_BOOL, {}, FPMethod(&M::getSkyDrawFirst)),
        FPFunction(23, "getSkyDist", "Get Sky Dist", TYPE_FLOAT, {}, FPMethod(&M::getSkyDist)),
        FPFunction(25, "getSkyTiling", "Get Sky Tiling", TYPE_FLOAT, {}, FPMethod(&M::getSkyTiling)),
        FPFunction(26, "getSkyBow", "Get Sky Bow", TYPE_FLOAT, {}, FPMethod(&M::getSkyBow)),
        FPFunction(27, "getSkyXSegments", "Get Sky Segments", TYPE_INT, {}, FPMethod(&M::getSkyXSegments)),
        FPFunction(28, "getSkyYSegments", "Get Sky Segments", TYPE_INT, {}, FPMethod(&M::getSkyYSegments)),
        FPFunction(29, "loadSettings", "Load Settings", TYPE_VOID,
                   {FPParam("clearSettings", "Value", TYPE_BOOL)}, FPMethod(&M::loadSettings)),
        FPFunction(30, "saveSettings", "Save Settings", TYPE_VOID, {}, FPMethod(&M::saveSettings)),
    };
    return table;
}

namespace {

// The sky material belongs to the scene that goes: the settings must not keep its address. The
// other scene settings stay in memory until something loads or resets them.
void forgetSkyMaterial(void* settings, NotifyInfo*) {
    static_cast<SceneSettings*>(settings)->skyMaterial = nullptr;
}

// The notifications that come before the scene is replaced, so the pointer is dropped while the
// material it names has not yet gone.
constexpr int SCENE_GOES[] = {NOTIFY_FILE_PRE_OPEN, NOTIFY_SYSTEM_PRE_NEW, NOTIFY_SYSTEM_PRE_RESET};

// The class interface, and while it lives the library's watch on the scene.
struct ClassInterface {
    // The descriptor gets the whole table and the exporter's class descriptor. The callback's
    // argument is the address of the library's scene settings, which is what forgetSkyMaterial
    // casts back.
    ClassInterface() : desc(&exporterClassDesc(), 0, tallowFunctionTable(), exporterLibrary()) {
        for (int code : SCENE_GOES)
            RegisterNotification(forgetSkyMaterial, &exporterLibrary().scene, code);
    }
    // Must name the same function and argument as the registration. A callback left behind would
    // have the host call into the library after it was unloaded.
    ~ClassInterface() { UnRegisterNotification(forgetSkyMaterial, &exporterLibrary().scene); }
    ExporterInterface desc;
};

} // namespace

// Returns the descriptor inside the static holder, so the first call also starts the watch on the
// scene.
ExporterInterface& tallowClassInterface() {
    static ClassInterface classInterface;
    return classInterface.desc;
}

// No class descriptor here: FP_CORE makes this one a core interface of the host instead.
ExporterInterface& tallowCoreInterface() {
    static ExporterInterface coreInterface(nullptr, FP_CORE, coreFunctions(), exporterLibrary());
    return coreInterface;
}

// The table is taken by value and moved into the base, so each descriptor keeps its own list. The
// library is held by reference only and is not owned.
ExporterInterface::ExporterInterface(ClassDesc* classDesc, ULONG interfaceFlags,
                                     std::vector<FPFunctionDef> table, LibraryState& library)
    : ITallow(TALLOW_INTERFACE_ID, TALLOW_INTERFACE_NAME, GetString(IDS_INTERFACE_DESC), classDesc,
              interfaceFlags, std::move(table)),
      library_(library) {}

// Answers FPS_NO_SUCH_FUNCTION for an unknown id and FPS_FAIL for bad arguments or an exception,
// with the reason left in the last error; the operation itself runs only after both checks have
// passed.
FPStatus ExporterInterface::Invoke(FunctionID fid, FPValue& result, FPParams* p) {
    const std::vector<FPFunctionDef>& table = tallowFunctionTable();
    const FPFunctionDef* def = nullptr;
    if (fid == TallowFn::getSkyScale)
        def = &getSkyScaleDef();
    for (const FPFunctionDef& f : table)
        if (f.ID == fid)
            def = &f;
    if (!def) {
        SetLastError(internal_name + ": no function with id " + std::to_string(fid));
        return FPS_NO_SUCH_FUNCTION;
    }
    // The class interface holds every published function; the check of getSkyScale, which has
    // no entry there, is that it takes nothing.
    const int given = p ? p->Count() : 0;
    // CheckCall is asked of the class interface even when the core one was called, because the
    // core table lacks ids 0 to 5 and would not know their parameters. For getSkyScale called with
    // one argument the text ends in "takes 0 argument(s), 1 given".
    std::string error = fid == TallowFn::getSkyScale
                            ? (given == 0 ? std::string()
                                          : internal_name + ".getSkyScale takes 0 argument(s), " +
                                                std::to_string(given) + " given")
                            : tallowClassInterface().CheckCall(fid, p);
    if (!error.empty()) {
        SetLastError(std::move(error));
        return FPS_FAIL;
    }
    // Invokers take the parameters by reference, so a call without a list gets this shared empty
    // one.
    static const FPParams none;
    // No exception may pass into the host's script engine, so each becomes a failed status here.
    // Engine exceptions derive from std::exception and keep their text.
    try {
        def->invoke(*this, *def, result, p ? *p : none);
    } catch (const std::exception& e) {
        SetLastError(internal_name + "." + def->internal_name + " failed: " + e.what());
        return FPS_FAIL;
    } catch (...) {
        SetLastError(internal_name + "." + def->internal_name + " failed with an unknown exception");
        return FPS_FAIL;
    }
    // Clears the text of an earlier failure, which would otherwise still be there after a call
    // that worked.
    SetLastError({});
    return FPS_OK;
}

// Hands out the addresses of the engine context's fields, not their values, so a holder of the
// list sees each later change, such as the viewport that addNode sets and takes back. The list is
// filled on the first call, and its order must match the members of ExporterPointers.
ExporterPointers* ExporterInterface::getExporterPtr() {
    EngineContext& e = library_.engine;
    static ExporterPointers pointers{&e.viewportInterface, &e.liveMode,        &e.sceneManager,
                                     &e.meshManager,       &e.skeletonManager, &e.liveMaterialMode,
                                     &e.materialManager,   &e.logManager,      &e.liveHardwareBufferManager,
                                     &e.engineMaterialMode};
    return &pointers;
}

void ExporterInterface::setSceneMgrType(int sceneType) {
    library_.scene.sceneManagerType = sceneType;
}

void ExporterInterface::setWorldGeometry(const char* filename) {
    // A null name leaves the stored one as it is; an empty name replaces it.
    if (filename)
        library_.scene.worldGeometry = filename;
}

void ExporterInterface::setShadowType(int shadowType) {
    // Types from 4 up fall back to 0: 3 is kept, 4 becomes 0.
    library_.scene.shadowType = shadowType >= 4 ? 0 : shadowType;
}

void ExporterInterface::setShadowSettings(int size, int count) {
    library_.scene.shadowTextureSize = size;
    library_.scene.shadowTextureCount = count;
}

// Takes components from 0 to 255 and stores fractions with full alpha: 255 becomes 1.0 and 51
// becomes 0.2.
void ExporterInterface::setShadowColor(int red, int green, int blue) {
    const float step = 1.0f / 255.0f;
    library_.scene.shadowColour =
        Ogre::ColourValue(static_cast<float>(red) * step, static_cast<float>(green) * step,
                          static_cast<float>(blue) * step, 1.0f);
}

int ExporterInterface::getSceneMgrType() {
    return library_.scene.sceneManagerType;
}

std::string ExporterInterface::getWorldGeometry() {
    return library_.scene.worldGeometry;
}

int ExporterInterface::getShadowType() {
    return library_.scene.shadowType;
}

// Returns the stored fractions without alpha, not the 0 to 255 integers that setShadowColor takes.
Color ExporterInterface::getShadowColor() {
    const Ogre::ColourValue& c = library_.scene.shadowColour;
    return Color(c.r, c.g, c.b);
}

int ExporterInterface::getShadowSize() {
    return library_.scene.shadowTextureSize;
}

int ExporterInterface::getShadowCount() {
    return library_.scene.shadowTextureCount;
}

void ExporterInterface::setSkyType(int skyType) {
    // The unsigned cast lets one comparison catch both ends: -1 turns into a huge number and gives
    // 0, as 4 does, while 0 to 3 are kept.
    library_.scene.skyType = static_cast<unsigned int>(skyType) > 3u ? 0 : skyType;
}

// The root node's reference ties the material to the scene, while the settings hold a plain
// pointer. Without a scene only the pointer is set. A running viewport is not told here; it gets
// the material with the next setSkySettings.
void ExporterInterface::setSkyMaterial(Mtl* mtl) {
    if (INode* root = sceneRoot())
        root->ReplaceReference(SKY_MATERIAL_REF, mtl);
    library_.scene.skyMaterial = mtl;
}

void ExporterInterface::setSkySettings(bool drawFirst, float dist, float scale, float tiling, float bow,
                                       int xSegments, int ySegments) {
    SceneSettings& s = library_.scene;
    s.skyDrawFirst = drawFirst ? 1 : 0;
    s.skyDist = dist;
    s.skyScale = scale;
    s.skyTiling = tiling;
    s.skyBow = bow;
    s.skyXSegments = xSegments;
    s.skyYSegments = ySegments;
    // The type and material come from the stored settings, so setSkyType and setSkyMaterial have
    // to be called first for the viewport to show their new values. Without a viewport the values
    // are only stored.
    if (IOgreViewPort* viewport = library_.engine.viewportInterface)
        viewport->setSkySettings(s.skyType, s.skyMaterial, drawFirst, dist, scale, tiling, bow, xSegments,
                                 ySegments);
}

int ExporterInterface::getSkyType() {
    return library_.scene.skyType;
}

Mtl* ExporterInterface::getSkyMaterial() {
    return library_.scene.skyMaterial;
}

bool ExporterInterface::getSkyDrawFirst() {
    return library_.scene.skyDrawFirst != 0;
}

float ExporterInterface::getSkyDist() {
    return library_.scene.skyDist;
}

// Scripts reach this by id 24, through getSkyScaleDef.
float ExporterInterface::getSkyScale() {
    return library_.scene.skyScale;
}

float ExporterInterface::getSkyTiling() {
    return library_.scene.skyTiling;
}

float ExporterInterface::getSkyBow() {
    return library_.scene.skyBow;
}

int ExporterInterface::getSkyXSegments() {
    return library_.scene.skyXSegments;
}

int ExporterInterface::getSkyYSegments() {
    return library_.scene.skyYSegments;
}

// When clearing, the root is passed as null, so nothing stored in the scene is consulted.
void ExporterInterface::loadSettings(bool clearSettings) {
    loadSceneSettings(clearSettings ? nullptr : sceneRoot(), library_.scene, clearSettings);
}

// Without a scene root there is nowhere to store the settings, and the call ends silently.
void ExporterInterface::saveSettings() {
    if (INode* root = sceneRoot())
        saveSceneSettings(*root, library_.scene);
}
