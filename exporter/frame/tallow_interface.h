#pragma once
// The exporter's published interface "Tallow": what host scripts call by function id and what
// the live viewport and the engine-material plug-in call as virtual operations (ITallow,
// common/exporter_interface.h). Two descriptor objects of this class exist from library load to
// unload: the class interface, attached to the exporter's class descriptor with every published
// function, and the core interface, registered with the host with the scene-settings functions
// (ids 6 to 30) only. Both reach the same state: the library's options, scene settings, engine
// context and clip list. While the class interface exists, the scene settings forget their sky
// material when the host's scene goes (file open, new, reset): it belongs to that scene.

#include <string>
#include <vector>

#include "common/exporter_interface.h"

struct LibraryState;

// Function ids of the published table. getSkyScale has no table entry but a dispatcher id.
namespace TallowFn {
constexpr FunctionID exportMesh = 0;
constexpr FunctionID getSkyScale = 24;
constexpr FunctionID lastId = 30;
constexpr FunctionID firstCoreId = 6;
} // namespace TallowFn

class ExporterInterface : public ITallow {
public:
    // A descriptor with the given function table (a selection of tallowFunctionTable()), attached
    // to `cd` (may be null) and registered as a core interface when `flags` has FP_CORE, working
    // on `library`, which outlives it.
    ExporterInterface(ClassDesc* cd, ULONG flags, std::vector<FPFunctionDef> functions,
                      LibraryState& library);

    // The dispatcher: every id from 0 to 30 reaches the operation of the same name (24 reaches
    // getSkyScale), with its arguments checked against the full published table, whichever of
    // the two descriptors is called; other ids answer FPS_NO_SUCH_FUNCTION.
    FPStatus Invoke(FunctionID fid, FPValue& result, FPParams* p = nullptr) override;
    using FPInterface::Invoke;

    // Writes the node's mesh (with its skeleton, when skinned, beside it) to `filename` and the
    // materials it uses to a material script beside it: `filename` with ".material" for its
    // extension (in per-object material mode `filename` + ".material", as a file export names it),
    // with the export options stored in the scene (as the export dialog loads them; the scene
    // defaults when there are none). Needs no other file
    // export or engine of the process to be running; failures are engine exceptions, which
    // script calls report.
    void exportMesh(INode* node, TimeValue time, const std::string& filename) override;
    void addNode(INode* node, TimeValue time, IOgreViewPort* viewport) override;
    void updateScene(INode* node, int selected) override;
    void updateMaterial(Mtl* mtl, const std::string& name, MaterialNameList* names) override;
    // The library's one exporter-pointer list, the same from both descriptors.
    ExporterPointers* getExporterPtr() override;
    void compileAnimation(INode* node, const AnimationClipList* clips,
                          std::vector<NodeAnimation>* result) override;
    void setSceneMgrType(int sceneType) override;
    void setWorldGeometry(const char* filename) override;
    void setShadowType(int shadowType) override;
    void setShadowSettings(int size, int count) override;
    void setShadowColor(int red, int green, int blue) override;
    int getSceneMgrType() override;
    std::string getWorldGeometry() override;
    int getShadowType() override;
    Color getShadowColor() override;
    int getShadowSize() override;
    int getShadowCount() override;
    void setSkyType(int skyType) override;
    void setSkyMaterial(Mtl* mtl) override;
    void setSkySettings(bool drawFirst, float dist, float scale, float tiling, float bow, int xSegments,
                        int ySegments) override;
    int getSkyType() override;
    Mtl* getSkyMaterial() override;
    bool getSkyDrawFirst() override;
    float getSkyDist() override;
    float getSkyScale() override;
    float getSkyTiling() override;
    float getSkyBow() override;
    int getSkyXSegments() override;
    int getSkyYSegments() override;
    void loadSettings(bool clearSettings) override;
    void saveSettings() override;

private:
    LibraryState& library_;
};

// The published function table, ids 0 to 30 without 24, in id order.
const std::vector<FPFunctionDef>& tallowFunctionTable();

// The two descriptors, created on first use (the plug-in's entry points touch them when the
// library loads) and destroyed when it unloads.
ExporterInterface& tallowClassInterface();
ExporterInterface& tallowCoreInterface();
