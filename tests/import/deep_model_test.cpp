// A model whose nodes nest deeper than the import walks is refused as unreadable; one at the
// limit imports and exports.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/workbench_process.h"
#include "workbench/import/model_import.h"

namespace fs = std::filesystem;

namespace {

// A COLLADA file of `levels` nodes, each inside the one before; Assimp adds its root above them.
std::string nodeChain(int levels) {
    const fs::path folder = fs::path(::testing::TempDir()) / "deep_model";
    fs::create_directories(folder);
    const fs::path file = folder / ("chain" + std::to_string(levels) + ".dae");
    std::ofstream out(file);
    out << R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
<library_visual_scenes><visual_scene id="S" name="S">)";
    for (int i = 0; i < levels; ++i)
        out << "<node id=\"n" << i << "\" name=\"n" << i << "\"><translate>1 0 0</translate>";
    for (int i = 0; i < levels; ++i)
        out << "</node>";
    out << R"(</visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#S"/></scene>
</COLLADA>
)";
    return file.string();
}

TEST(DeepModel, NodesPastTheLimitAreRefused) {
    // 3000 levels took the mesh stage's recursion past the stack.
    const std::string deep = nodeChain(3000);
    try {
        workbench::importModel(deep);
        ADD_FAILURE() << "imported";
    } catch (const workbench::ImportError& e) {
        EXPECT_EQ(std::string(e.what()), deep + ": cannot be read: its nodes nest deeper than " +
                                             std::to_string(workbench::kMaxImportNodeDepth) + " levels");
    }
    const std::string atLimit = nodeChain(workbench::kMaxImportNodeDepth - 1);
    workbench::ImportResult r = workbench::importModel(atLimit);
    EXPECT_GE(r.scene->nodes().size(), std::size_t(workbench::kMaxImportNodeDepth - 1));
    const fs::path out = fs::path(atLimit).parent_path() / "chain.osm";
    const Outcome exported = runWorkbench("export '" + atLimit + "' '" + out.string() + "'");
    // The chain skins one mesh with every node as a bone, past what the engine's skeleton takes:
    // the export ends, and fails naming the object and why.
    EXPECT_EQ(exported.code, 1) << exported.output.substr(0, 2000);
    EXPECT_NE(exported.output.find("1 object(s) failed:\nS: skin weights: "), std::string::npos)
        << exported.output.substr(exported.output.size() > 2000 ? exported.output.size() - 2000 : 0);
    EXPECT_NE(exported.output.find("Exceeded the maximum number of bones per skeleton"), std::string::npos);
}

} // namespace
