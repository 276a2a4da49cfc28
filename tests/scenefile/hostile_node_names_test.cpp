// Node names that made files the engine cannot load: a leading dot (a hidden file the engine's
// file-system archive skips), a name past the file system's 255 bytes, control characters that
// XML 1.0 cannot carry and a NUL. The workbench exports a scene of such nodes and the project's
// own loader reads every entity with its mesh back.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <OGRE/Ogre.h>

#include "sceneloader/scene_loader.h"
#include "support/headless_ogre.h"
#include "support/read_file.h"
#include "support/workbench_process.h"

namespace {

namespace fs = std::filesystem;

// Where XML 1.0 is not well formed for the control characters: raw, or as a character reference.
std::string controlCharacterIn(const std::string& xml) {
    for (std::size_t i = 0; i < xml.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(xml[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return "raw byte " + std::to_string(c) + " at " + std::to_string(i);
    }
    for (std::size_t at = xml.find("&#"); at != std::string::npos; at = xml.find("&#", at + 2)) {
        const std::size_t end = xml.find(';', at);
        const std::string ref = xml.substr(at + 2, end - at - 2);
        const unsigned long code = ref[0] == 'x' ? std::stoul(ref.substr(1), nullptr, 16) : std::stoul(ref);
        if (code < 0x20 && code != '\t' && code != '\n' && code != '\r')
            return "reference &#" + ref + "; at " + std::to_string(at);
    }
    return {};
}

class HostileNodeNames : public SceneManagerFixture {
protected:
    void TearDown() override {
        SceneManagerFixture::TearDown();
        Ogre::MeshManager::getSingleton().removeAll();
    }
};

TEST_F(HostileNodeNames, EveryNodeGetsAFileTheLoaderFinds) {
    const std::vector<std::string> names = {
        "../x",
        ".hidden",
        "..",
        "...",
        std::string(300, 'L') + "1",
        std::string(300, 'L') + "2",
        std::string(244, 'M'),
        std::string("ctl\x01x"),
        std::string("nul\0x", 5),
        "tab\tx",
        "Plain",
    };
    nlohmann::json nodes = nlohmann::json::array();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A fan of 3 + i vertices, so that each entity shows which mesh it got.
        nlohmann::json vertices = nlohmann::json::array({{0, 0, 0}});
        nlohmann::json faces = nlohmann::json::array();
        for (std::size_t v = 1; v < 3 + i; ++v) {
            vertices.push_back({static_cast<double>(v), 1.0 + static_cast<double>(v * v), 0});
            if (v >= 2)
                faces.push_back({{"v", {0, v - 1, v}}});
        }
        nodes.push_back({{"name", names[i]},
                         {"position", {static_cast<double>(i) * 10, 0, 0}},
                         {"object", {{"kind", "mesh"}, {"vertices", vertices}, {"faces", faces}}}});
    }
    const fs::path folder = fs::path(::testing::TempDir()) / "hostile_node_names";
    fs::remove_all(folder);
    fs::create_directories(folder / "out");
    std::ofstream(folder / "names.json")
        << nlohmann::json{{"format", "workbench-scene"}, {"version", 1}, {"nodes", nodes}}.dump();
    const fs::path osm = folder / "out" / "scene.osm";
    const Outcome r =
        runWorkbench("export '" + (folder / "names.json").string() + "' '" + osm.string() + "'");
    ASSERT_EQ(r.code, 0) << r.output;

    for (const fs::directory_entry& e : fs::directory_iterator(folder / "out")) {
        const std::string file = e.path().filename().string();
        EXPECT_NE(file[0], '.') << file;
        EXPECT_LE(file.size(), 240u) << file;
    }
    const std::string xml = readFile(osm);
    EXPECT_EQ(controlCharacterIn(xml), "");

    sceneloader::LoadOptions options;
    options.applySceneSettings = false;
    options.resourceGroup = "HostileNodeNames";
    sceneloader::LoadedScene loaded;
    ASSERT_NO_THROW(loaded = sceneloader::loadScene(osm.string(), *scene, options)) << xml;
    ASSERT_EQ(loaded.entities.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(names[i]).substr(0, 60));
        EXPECT_EQ(loaded.entities[i]->getMesh()->getSubMesh(0)->vertexData->vertexCount, 3 + i);
    }
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("HostileNodeNames");
}

} // namespace
