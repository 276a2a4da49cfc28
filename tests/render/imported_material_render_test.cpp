// Imported models rendered by a plain OGRE window (GL render system) whose only resource location
// is the export's folder: what an engine user sees of the written files.

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include <OGRE/Ogre.h>

#include "gl_window.h"
#include "support/workbench_process.h"

namespace fs = std::filesystem;

namespace {

const std::string kModels = "/usr/share/assimp/models/";

class ExportRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the GL render system needs a display (scripts/test runs under Xvfb)";
        gl = std::make_unique<GlWindow>((fs::path(::testing::TempDir()) / "render_ogre.log").string());
        scene = Ogre::Root::getSingleton().createSceneManager();
    }
    void TearDown() override {
        if (scene)
            Ogre::Root::getSingleton().destroySceneManager(scene);
        gl.reset();
    }

    // Exports the model into a folder of its own and makes that folder a resource group; the
    // name of the one mesh file written.
    std::string exportModel(const std::string& model, const std::string& name) {
        folder = fs::path(::testing::TempDir()) / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        const Outcome r =
            runWorkbench("export '" + kModels + model + "' '" + (folder / "scene.osm").string() + "'");
        EXPECT_EQ(r.code, 0) << r.output;
        group = "Export:" + name;
        auto& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(folder.string(), "FileSystem", group);
        groups.initialiseResourceGroup(group);
        std::string mesh;
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".mesh") {
                EXPECT_TRUE(mesh.empty()) << "one mesh file: " << mesh << ", " << e.path();
                mesh = e.path().filename().string();
            }
        return mesh;
    }

    std::unique_ptr<GlWindow> gl;
    fs::path folder;
    std::string group;
    Ogre::SceneManager* scene = nullptr;
};

// glTF states no specular colour: a host default specular would light the whole surface (the
// engine applies it with shininess 0 everywhere) and the textured box would render white. Lit
// head-on by a white light, the face facing the camera shows the texture's own colours: the
// logo's blue sky and green hills over its grey ground.
TEST_F(ExportRender, TexturedGltfBoxKeepsItsTexturesColours) {
    const std::string mesh = exportModel("glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf", "box_textured");
    ASSERT_FALSE(mesh.empty());
    Ogre::Entity* box = scene->createEntity("box", mesh, group);
    scene->getRootSceneNode()->attachObject(box);
    const Ogre::AxisAlignedBox bounds = box->getBoundingBox();
    scene->setAmbientLight(Ogre::ColourValue::Black);
    Ogre::Light* light = scene->createLight();
    light->setType(Ogre::Light::LT_DIRECTIONAL);
    light->setDiffuseColour(Ogre::ColourValue::White);
    light->setSpecularColour(Ogre::ColourValue::White);
    Ogre::SceneNode* lightNode = scene->getRootSceneNode()->createChildSceneNode();
    lightNode->attachObject(light);
    lightNode->setDirection(Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Node::TS_WORLD);

    // Straight at the box's +Z face, which fills the middle of the picture.
    Ogre::Camera* camera = scene->createCamera("view");
    Ogre::SceneNode* cameraNode = scene->getRootSceneNode()->createChildSceneNode();
    cameraNode->attachObject(camera);
    cameraNode->setPosition(bounds.getCenter() + Ogre::Vector3(0, 0, 3 * bounds.getSize().length()));
    camera->setNearClipDistance(0.01f);
    camera->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
    camera->setOrthoWindow(bounds.getSize().x * 1.25f, bounds.getSize().y * 1.25f);
    const Picture picture = gl->renderFrame(*camera, (folder / "box.png").string());

    int blue = 0, green = 0, white = 0, face = 0;
    for (unsigned y = picture.height / 5; y < picture.height * 4 / 5; ++y)
        for (unsigned x = picture.width / 5; x < picture.width * 4 / 5; ++x) {
            const Ogre::uint8* p = picture.at(x, y);
            const int r = p[0], g = p[1], b = p[2];
            ++face;
            blue += b > r + 60 && b > g + 20 ? 1 : 0;
            green += g > r + 20 && g > b + 60 ? 1 : 0;
            white += r > 235 && g > 235 && b > 235 ? 1 : 0;
        }
    EXPECT_GT(blue, face / 10) << "sky blue pixels of " << face << "; picture " << (folder / "box.png");
    EXPECT_GT(green, face / 10) << "hill green pixels of " << face;
    EXPECT_LT(white, face / 5) << "white pixels of " << face;
}

} // namespace
