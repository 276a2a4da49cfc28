// Big meshes saved with their arrays in the binary file beside the document: they load back as
// the same mesh, and damaged references are refused with the file and the place named.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "workbench/document/binary_sidecar.h"
#include "workbench/document/scene_document.h"
#include "workbench/scene/mesh_object.h"

namespace {

namespace fs = std::filesystem;
using namespace workbench;

// A strip of quads, big enough for the binary form, with a UV channel and specified normals.
Mesh strip(int quads) {
    Mesh m;
    m.setNumVerts(2 * (quads + 1));
    for (int i = 0; i <= quads; ++i) {
        m.setVert(2 * i, Point3(float(i), 0.0f, 0.1f * float(i % 7)));
        m.setVert(2 * i + 1, Point3(float(i), 1.0f, -0.25f));
    }
    m.setNumFaces(2 * quads);
    m.setMapSupport(1, true);
    m.Map(1).tv = m.verts;
    m.Map(1).tf.resize(static_cast<size_t>(2 * quads));
    m.specifiedNormals.normals = {Point3(0.0f, 0.0f, 1.0f), Point3(0.0f, 0.6f, 0.8f)};
    m.specifiedNormals.faces.resize(static_cast<size_t>(2 * quads));
    for (int q = 0; q < quads; ++q) {
        const DWORD a = 2 * q, b = a + 1, c = a + 2, d = a + 3;
        const DWORD tris[2][3] = {{a, c, d}, {a, d, b}};
        for (int t = 0; t < 2; ++t) {
            const int f = 2 * q + t;
            m.getFace(f).setVerts(tris[t][0], tris[t][1], tris[t][2]);
            m.getFace(f).flags = static_cast<DWORD>(f % 8);
            m.getFace(f).setSmGroup(0x80000000u | static_cast<DWORD>(q));
            m.getFace(f).setMatID(static_cast<unsigned short>(q % 3));
            m.Map(1).tf[static_cast<size_t>(f)].setTVerts(tris[t][0], tris[t][1], tris[t][2]);
            m.specifiedNormals.faces[static_cast<size_t>(f)].setTVerts(0, 1, static_cast<DWORD>(t));
        }
    }
    return m;
}

class BinaryArrays : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests of this file side by side.
        dir_ = fs::path(::testing::TempDir()) / "document_binary_arrays" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "big.json").string();
        Scene scene;
        scene.createNode("Strip")->setObject(scene.add<MeshObject>(strip(kBinaryMeshThreshold)));
        saveScene(scene, path_);
        std::ifstream in(path_);
        in >> doc_;
    }

    // Loads the document after `edit`, expecting the error's place.
    void expectRefused(const std::function<void(nlohmann::json&)>& edit, const std::string& where) {
        nlohmann::json doc = doc_;
        edit(doc);
        try {
            readScene(doc, path_);
            ADD_FAILURE() << "loaded; expected a refusal at " << where;
        } catch (const DocumentError& e) {
            EXPECT_EQ(e.file(), path_);
            EXPECT_EQ(e.path(), where) << e.what();
        }
    }

    fs::path dir_;
    std::string path_;
    nlohmann::json doc_;
};

TEST_F(BinaryArrays, BigMeshesLoadBackTheSame) {
    const nlohmann::json& object = doc_["nodes"][0]["object"];
    ASSERT_TRUE(object["vertices"].is_object()) << object["vertices"].dump();
    EXPECT_EQ(object["vertices"]["binary"], "big.bin");
    EXPECT_TRUE(fs::exists(dir_ / "big.bin"));

    const Mesh expected = strip(kBinaryMeshThreshold);
    std::unique_ptr<Scene> scene = loadScene(path_);
    Mesh& m = static_cast<TriObject*>(scene->findNode("Strip")->GetObjectRef())->GetMesh();
    ASSERT_EQ(m.getNumVerts(), expected.getNumVerts());
    ASSERT_EQ(m.getNumFaces(), expected.getNumFaces());
    for (int i = 0; i < m.getNumVerts(); ++i)
        ASSERT_EQ(m.getVert(i), expected.getVert(i)) << i;
    for (int f = 0; f < m.getNumFaces(); ++f) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(m.getFace(f).v[k], expected.getFace(f).v[k]);
            ASSERT_EQ(m.Map(1).tf[f].t[k], expected.Map(1).tf[f].t[k]);
            ASSERT_EQ(m.specifiedNormals.faces[f].t[k], expected.specifiedNormals.faces[f].t[k]);
        }
        ASSERT_EQ(m.getFace(f).flags, expected.getFace(f).flags) << f;
        ASSERT_EQ(m.getFace(f).getSmGroup(), expected.getFace(f).getSmGroup()) << f;
    }
    EXPECT_EQ(m.Map(1).tv, expected.Map(1).tv);
    EXPECT_EQ(m.specifiedNormals.normals, expected.specifiedNormals.normals);

    // Saved again, the plain form is written when no binary file is at hand.
    EXPECT_TRUE(writeScene(*scene)["nodes"][0]["object"]["vertices"].is_array());
}

TEST_F(BinaryArrays, DamagedReferencesAreRefused) {
    using J = nlohmann::json;
    expectRefused([](J& d) { d["nodes"][0]["object"]["vertices"]["count"] = 1u << 30; },
                  "/nodes/0/object/vertices/count");
    expectRefused([](J& d) { d["nodes"][0]["object"]["faces"]["offset"] = 1u << 30; },
                  "/nodes/0/object/faces/count");
    expectRefused([](J& d) { d["nodes"][0]["object"]["faces"]["count"] = -1; },
                  "/nodes/0/object/faces/count");
    expectRefused([](J& d) { d["nodes"][0]["object"]["vertices"]["binary"] = "missing.bin"; },
                  "/nodes/0/object/vertices/binary");
    expectRefused([](J& d) { d["nodes"][0]["object"]["vertices"]["binary"] = "../big.bin"; },
                  "/nodes/0/object/vertices/binary");
    expectRefused([](J& d) { d["nodes"][0]["object"]["vertices"]["extra"] = 1; },
                  "/nodes/0/object/vertices/extra");
    // Fewer vertices than the faces name: the face is refused, not read out of bounds.
    expectRefused([](J& d) { d["nodes"][0]["object"]["vertices"]["count"] = 3; }, "/nodes/0/object/faces");
    // A map's faces read as vertices: more faces than the mesh has.
    expectRefused(
        [](J& d) {
            J& map = d["nodes"][0]["object"]["maps"][0];
            map["faces"]["count"] = map["faces"]["count"].get<int>() - 1;
        },
        "/nodes/0/object/maps/0/faces");
    // A map or normal face in the binary file naming the entry just past the end: the highest
    // index the strip uses becomes the count.
    ASSERT_TRUE(doc_["nodes"][0]["object"]["maps"][0]["faces"].is_object());
    ASSERT_TRUE(doc_["nodes"][0]["object"]["normals"]["faces"].is_object());
    const auto oneFewer = [](J& list) {
        if (list.is_object())
            list["count"] = list["count"].get<int>() - 1;
        else
            list.erase(list.size() - 1);
    };
    expectRefused([&](J& d) { oneFewer(d["nodes"][0]["object"]["maps"][0]["vertices"]); },
                  "/nodes/0/object/maps/0/faces");
    expectRefused([&](J& d) { oneFewer(d["nodes"][0]["object"]["normals"]["normals"]); },
                  "/nodes/0/object/normals/faces");
}

// The largest resident size, in bytes, of a child process that loads `path`: 0 when the child
// did not end normally.
long peakOfLoadingInAChild(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            loadScene(path);
        } catch (const DocumentError&) {
        }
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 0;
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss * 1024L;
}

// A small document that refers to one 1 MiB array 300 times would decode 300 MiB; it is
// refused at the reference that reads more than the binary file holds plus the allowance, and
// loading it never holds more than about that much. A few references to one array still load.
TEST_F(BinaryArrays, AnArrayReferredToManyTimesIsBounded) {
    constexpr size_t kPoints = (1u << 20) / 12;
    {
        std::vector<float> words(3 * kPoints, 0.5f);
        std::ofstream(dir_ / "shared.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(words.data()),
                   static_cast<std::streamsize>(words.size() * 4));
    }
    const auto document = [&](int references) {
        nlohmann::json doc = {
            {"format", "workbench-scene"}, {"version", 1}, {"objects", nlohmann::json::array()}};
        for (int i = 0; i < references; ++i)
            doc["objects"].push_back(
                {{"id", "o" + std::to_string(i)},
                 {"kind", "mesh"},
                 {"vertices", {{"binary", "shared.bin"}, {"offset", 0}, {"count", kPoints}}},
                 {"faces", nlohmann::json::array()}});
        return doc;
    };

    const std::string few = (dir_ / "few.json").string();
    EXPECT_GE(readScene(document(3), few)->owned().size(), 3u);

    const std::string many = (dir_ / "many.json").string();
    std::ofstream(many) << document(300).dump();
    // Measured first, in a child: a load in this process would raise the peak the child starts from.
    rusage self{};
    ::getrusage(RUSAGE_SELF, &self);
    const long before = self.ru_maxrss * 1024L;
    const long peak = peakOfLoadingInAChild(many);
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak - before, long(kBinaryRereadAllowance) + (96L << 20))
        << "peak " << peak << ", before " << before;

    const size_t fit = (kBinaryRereadAllowance + kPoints * 12) / (kPoints * 12);
    try {
        loadScene(many);
        ADD_FAILURE() << "300 references to one array loaded";
    } catch (const DocumentError& e) {
        EXPECT_EQ(e.path(), "/objects/" + std::to_string(fit) + "/vertices") << e.what();
        EXPECT_NE(e.reason().find("plus 64 MiB"), std::string::npos) << e.what();
    }
}

} // namespace
