// Chains a document may hold up to a documented depth: deeper ones are refused at their place,
// and a scene at each limit loads, evaluates, exports and saves.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/workbench_process.h"
#include "workbench/document/document_error.h"
#include "workbench/document/scene_document.h"
#include "workbench/document/scene_format.h"
#include "workbench/scene/scene.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Has no "nodes", "materials" or "objects" yet: the first push_back on such a missing member turns
// its null into an array.
json document() {
    return {{"format", "workbench-scene"}, {"version", 1}};
}

const json kTriangle = {
    {"kind", "mesh"}, {"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {"faces", {{{"v", {0, 1, 2}}}}}};

// n nodes, each the child of the one before.
json nodeChain(int n) {
    json doc = document();
    for (int i = 0; i < n; ++i) {
        json node = {{"name", "n" + std::to_string(i)}};
        // A parent is given by its index in the list: nodeChain(3) gives n1 the parent 0 and n2
        // the parent 1, which makes three levels.
        if (i > 0)
            node["parent"] = i - 1;
        doc["nodes"].push_back(node);
    }
    // Only the deepest node carries a mesh, so placing that mesh depends on the whole chain.
    // back() needs n to be at least 1.
    doc["nodes"].back()["object"] = kTriangle;
    return doc;
}

// n nodes side by side, each aiming at the next.
json targetChain(int n) {
    json doc = document();
    for (int i = 0; i < n; ++i) {
        // One unit apart along x, so that a node and its target do not share a position. The last
        // node has no target: n nodes make n - 1 links.
        json node = {{"name", "n" + std::to_string(i)}, {"position", {float(i), 0.0f, 0.0f}}};
        if (i + 1 < n)
            node["target"] = i + 1;
        doc["nodes"].push_back(node);
    }
    return doc;
}

// n multi-materials, each holding the next; the last holds a standard one.
json materialChain(int n) {
    // The standard material at the end is a level too, so materialChain(n) is n + 1 levels deep.
    // That is why kMaxMaterialDepth is already one too many here and the scene at the limit uses
    // kMaxMaterialDepth - 1.
    json doc = document();
    for (int i = 0; i < n; ++i)
        doc["materials"].push_back({{"id", "m" + std::to_string(i)},
                                    {"kind", "multi"},
                                    {"materials", {"m" + std::to_string(i + 1)}}});
    doc["materials"].push_back({{"id", "m" + std::to_string(n)}, {"kind", "standard"}});
    doc["nodes"] = {{{"name", "a"}, {"material", "m0"}, {"object", kTriangle}}};
    return doc;
}

// n modified objects, each the base of the one before, over a triangle.
json modifierChain(int n) {
    json doc = document();
    for (int i = 0; i < n; ++i)
        doc["objects"].push_back({{"id", "o" + std::to_string(i)},
                                  {"kind", "modified"},
                                  {"base", "o" + std::to_string(i + 1)},
                                  {"modifiers", json::array()}});
    // The mesh at the bottom does not count as a level: modifierChain(n) stands for n levels of
    // modified objects.
    json base = kTriangle;
    base["id"] = "o" + std::to_string(n);
    doc["objects"].push_back(base);
    doc["nodes"] = {{{"name", "a"}, {"object", "o0"}}};
    return doc;
}

// Gives the place and the reason joined by a colon, or "loaded", which matches none of the
// expected texts. Another kind of exception passes through and fails the test.
std::string refusal(const json& doc) {
    try {
        workbench::readScene(doc, "deep.json");
    } catch (const workbench::DocumentError& e) {
        return e.path() + ": " + e.reason();
    }
    return "loaded";
}

TEST(DeepDocuments, ChainsPastTheirLimitAreRefusedAtTheirPlace) {
    using namespace workbench;
    struct Case {
        const char* what;
        json doc;
        std::string refusal;
    };
    // 100 levels by id, one on top of them and 100 more in place make 201. The refusal is expected
    // at the node and not at /objects/0, so the levels by id have to pass alone and fail only when
    // counted together with those in place.
    json inPlace = modifierChain(100);
    json stacked = {{"kind", "modified"}, {"base", "o0"}, {"modifiers", json::array()}};
    for (int i = 0; i < 100; ++i)
        stacked = {{"kind", "modified"}, {"base", stacked}, {"modifiers", json::array()}};
    inPlace["nodes"][0]["object"] = stacked;
    const std::string maxNodes = std::to_string(kMaxNodeDepth), maxTargets = std::to_string(kMaxTargetChain),
                      maxMaterials = std::to_string(kMaxMaterialDepth),
                      maxLevels = std::to_string(kMaxModifierLevels);
    // Nodes 0 to kMaxNodeDepth - 1 fill the allowed levels, so the node with index kMaxNodeDepth
    // is the first one refused. Target, material and modifier chains made by reference are refused
    // at their head, entry 0. The far longer chains must get the same answer and not end the
    // process.
    const Case cases[] = {
        {"nodes one level too deep", nodeChain(kMaxNodeDepth + 1),
         "/nodes/" + maxNodes + "/parent: nodes nested deeper than " + maxNodes + " levels"},
        {"a node chain 35k deep", nodeChain(35000),
         "/nodes/" + maxNodes + "/parent: nodes nested deeper than " + maxNodes + " levels"},
        {"targets one too many", targetChain(kMaxTargetChain + 1),
         "/nodes/0/target: more than " + maxTargets + " nodes in a row aim each at the next"},
        {"a target chain 21k long", targetChain(21000), "nodes in a row aim each at the next"},
        {"sub-materials one level too deep", materialChain(kMaxMaterialDepth),
         "/materials/0: sub-materials nested deeper than " + maxMaterials + " levels"},
        {"a sub-material chain 132k deep", materialChain(132000),
         "/materials/0: sub-materials nested deeper than " + maxMaterials + " levels"},
        {"modified objects one level too many", modifierChain(kMaxModifierLevels + 1),
         "/objects/0: modified objects stacked more than " + maxLevels + " levels"},
        {"a stack of 100k modified objects", modifierChain(100000),
         "/objects/0: modified objects stacked more than " + maxLevels + " levels"},
        {"levels in place over levels by id", inPlace,
         "/nodes/0/object: modified objects stacked more than " + maxLevels + " levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string why = refusal(c.doc);
        EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
}

TEST(DeepDocuments, ACycleOfModifiedObjectsIsStillFound) {
    json doc = modifierChain(5);
    // o4 now leads back to o1, which closes the loop o1, o2, o3, o4. o0 lies outside the loop but
    // reaches it, and is the place reported.
    doc["objects"][4]["base"] = "o1";
    EXPECT_EQ(refusal(doc), "/objects/0: modified object is its own base through other objects");
}

TEST(DeepDocuments, ScenesAtEachLimitLoadEvaluateExportAndSave) {
    using namespace workbench;
    const json docs[] = {nodeChain(kMaxNodeDepth), targetChain(kMaxTargetChain),
                         materialChain(kMaxMaterialDepth - 1), modifierChain(kMaxModifierLevels)};
    const fs::path folder = fs::path(::testing::TempDir()) / "deep_documents";
    fs::remove_all(folder);
    fs::create_directories(folder);
    int k = 0;
    for (const json& doc : docs) {
        SCOPED_TRACE(k);
        std::unique_ptr<Scene> scene = readScene(doc, "deep.json");
        for (SceneNode* n : scene->nodes()) {
            n->GetNodeTM(0);
            n->EvalWorldState(0);
        }
        const fs::path file = folder / ("deep" + std::to_string(k++) + ".json");
        saveScene(*scene, file.string());
        EXPECT_NO_THROW(loadScene(file.string())) << "the saved document loads";
        const Outcome r =
            runWorkbench("export '" + file.string() + "' '" + (folder / "out.osm").string() + "'");
        // Shows at most the last 2000 characters: an output of 5000 starts at 3000, and a shorter
        // one starts at 0 instead of wrapping below zero.
        EXPECT_EQ(r.code, 0) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
    }
}

} // namespace
