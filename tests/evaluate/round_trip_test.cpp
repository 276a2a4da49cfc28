// Evaluate as a round trip: the export of the engine material read back from a host material
// writes the same material script as the export of the host material itself, compared setting
// by setting after the engine's script compiler has read both scripts.

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <OgreDataStream.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRoot.h>
#include <OgreScriptCompiler.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include "evaluate_fixture.h"
#include "host/ui/headless/headless_backend.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scripting/script_export.h"

namespace {

namespace fs = std::filesystem;
using namespace gesso;

// These ids go to the fixture's call() and pick the function to run. The tests give evaluateMulti
// a multi-material and evaluateStd a single engine material.
constexpr FunctionID evaluateMulti = 0;
constexpr FunctionID evaluateStd = 1;

// Two triangles, material ids 0 and 1.
Mesh twoTriangles() {
    Mesh mesh;
    mesh.setNumVerts(4);
    mesh.setVert(0, Point3(0, 0, 0));
    mesh.setVert(1, Point3(1, 0, 0));
    mesh.setVert(2, Point3(1, 1, 0));
    mesh.setVert(3, Point3(0, 1, 0));
    mesh.setNumFaces(2);
    // The unit square is cut along the diagonal from vertex 0 to vertex 2. Both faces wind
    // counter-clockwise seen from +z, so they face the same way.
    mesh.getFace(0).setVerts(0, 1, 2);
    mesh.getFace(1).setVerts(0, 2, 3);
    for (int f = 0; f < 2; ++f) {
        mesh.getFace(f).setSmGroup(1);
        // The face index doubles as the material id, so each of the two places of a multi-material
        // has one face that uses it.
        mesh.getFace(f).setMatID(static_cast<unsigned short>(f));
    }
    return mesh;
}

// The material scripts of two exports, read by the engine's script compiler.
class ScriptReader {
public:
    // The order matters: Ogre::Root takes over a log manager that already exists and otherwise
    // makes its own. This log writes neither to a file nor to the debugger.
    ScriptReader() {
        log_ = std::make_unique<Ogre::LogManager>();
        log_->createLog("", true, false, true);
        root_ = std::make_unique<Ogre::Root>("", "", "");
        // No render system is started here, so none brings a texture manager. The texture units of
        // a parsed script need one, and this class fills that role without a graphics device.
        textures_ = std::make_unique<Ogre::DefaultTextureManager>();
        // Root's own initialise is not called, so the default material settings that new materials
        // start from are set up here, unless they already exist.
        if (!Ogre::MaterialManager::getSingleton().getDefaultSettings())
            Ogre::MaterialManager::getSingleton().initialise();
    }
    // Teardown runs against the order of construction, with the log last because the root still
    // writes to it while shutting down. Material pointers from material() should be gone by then.
    ~ScriptReader() {
        textures_.reset();
        root_.reset();
        log_.reset();
    }
    void read(const fs::path& script) {
        auto file = std::make_unique<std::ifstream>(script);
        // ASSERT leaves only read(), not the calling test. The empty path that exportAs returns
        // after a failure also ends here, and the missing material then shows up as a null pointer
        // in the comparison.
        ASSERT_TRUE(*file) << script;
        // The stream takes ownership of the released ifstream and deletes it on close, which is
        // what the last argument asks for.
        Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(script.string(), file.release(), true));
        // All scripts are parsed into one resource group, so the materials of the exports under
        // comparison must have different names.
        Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
    }
    // Gives a null pointer for a name that no script defined; callers check before using it.
    Ogre::MaterialPtr material(const std::string& name) {
        return Ogre::MaterialManager::getSingleton().getByName(name);
    }

private:
    std::unique_ptr<Ogre::LogManager> log_;
    std::unique_ptr<Ogre::Root> root_;
    std::unique_ptr<Ogre::DefaultTextureManager> textures_;
};

void expectSameUnit(const Ogre::TextureUnitState& a, const Ogre::TextureUnitState& b,
                    const std::string& where) {
    // EXPECT rather than ASSERT, so one run reports every setting that differs, each labelled with
    // the material pair, pass and unit.
    EXPECT_EQ(a.getTextureName(), b.getTextureName()) << where;
    EXPECT_EQ(a.getTextureCoordSet(), b.getTextureCoordSet()) << where;
    EXPECT_EQ(a.getTextureType(), b.getTextureType()) << where;
    EXPECT_FLOAT_EQ(a.getTextureUScroll(), b.getTextureUScroll()) << where;
    EXPECT_FLOAT_EQ(a.getTextureVScroll(), b.getTextureVScroll()) << where;
    EXPECT_FLOAT_EQ(a.getTextureUScale(), b.getTextureUScale()) << where;
    EXPECT_FLOAT_EQ(a.getTextureVScale(), b.getTextureVScale()) << where;
    // A script holds the rotation in degrees and the engine turns it back into radians, so this
    // allows a fixed 1e-5 radians instead of the few rounding steps of EXPECT_FLOAT_EQ.
    EXPECT_NEAR(a.getTextureRotate().valueRadians(), b.getTextureRotate().valueRadians(), 1e-5) << where;
    EXPECT_EQ(a.getTextureAddressingMode().u, b.getTextureAddressingMode().u) << where;
    EXPECT_EQ(a.getTextureAddressingMode().v, b.getTextureAddressingMode().v) << where;
    EXPECT_EQ(a.getColourBlendMode().operation, b.getColourBlendMode().operation) << where;
    EXPECT_EQ(a.getColourBlendMode().source1, b.getColourBlendMode().source1) << where;
    EXPECT_EQ(a.getColourBlendMode().source2, b.getColourBlendMode().source2) << where;
    EXPECT_EQ(a.getAlphaBlendMode().operation, b.getAlphaBlendMode().operation) << where;
    EXPECT_EQ(a.getTextureFiltering(Ogre::FT_MIN), b.getTextureFiltering(Ogre::FT_MIN)) << where;
    EXPECT_EQ(a.getTextureFiltering(Ogre::FT_MIP), b.getTextureFiltering(Ogre::FT_MIP)) << where;
    EXPECT_EQ(a.getTextureAnisotropy(), b.getTextureAnisotropy()) << where;
    // Effects are compared by number only, not by type or parameters.
    EXPECT_EQ(a.getEffects().size(), b.getEffects().size()) << where;
}

void expectSamePass(const Ogre::Pass& a, const Ogre::Pass& b, const std::string& where) {
    EXPECT_EQ(a.getAmbient(), b.getAmbient()) << where;
    EXPECT_EQ(a.getDiffuse(), b.getDiffuse()) << where;
    EXPECT_EQ(a.getSpecular(), b.getSpecular()) << where;
    EXPECT_EQ(a.getSelfIllumination(), b.getSelfIllumination()) << where;
    EXPECT_FLOAT_EQ(a.getShininess(), b.getShininess()) << where;
    EXPECT_EQ(a.getVertexColourTracking(), b.getVertexColourTracking()) << where;
    EXPECT_EQ(a.getSourceBlendFactor(), b.getSourceBlendFactor()) << where;
    EXPECT_EQ(a.getDestBlendFactor(), b.getDestBlendFactor()) << where;
    EXPECT_EQ(a.getCullingMode(), b.getCullingMode()) << where;
    EXPECT_EQ(a.getManualCullingMode(), b.getManualCullingMode()) << where;
    EXPECT_EQ(a.getAlphaRejectFunction(), b.getAlphaRejectFunction()) << where;
    EXPECT_EQ(a.getAlphaRejectValue(), b.getAlphaRejectValue()) << where;
    EXPECT_EQ(a.getDepthCheckEnabled(), b.getDepthCheckEnabled()) << where;
    EXPECT_EQ(a.getDepthWriteEnabled(), b.getDepthWriteEnabled()) << where;
    EXPECT_EQ(a.getDepthFunction(), b.getDepthFunction()) << where;
    EXPECT_FLOAT_EQ(a.getDepthBiasConstant(), b.getDepthBiasConstant()) << where;
    EXPECT_EQ(a.getLightingEnabled(), b.getLightingEnabled()) << where;
    EXPECT_EQ(a.getColourWriteEnabled(), b.getColourWriteEnabled()) << where;
    EXPECT_EQ(a.getShadingMode(), b.getShadingMode()) << where;
    EXPECT_EQ(a.getMaxSimultaneousLights(), b.getMaxSimultaneousLights()) << where;
    EXPECT_EQ(a.getIteratePerLight(), b.getIteratePerLight()) << where;
    EXPECT_EQ(a.getFogOverride(), b.getFogOverride()) << where;
    EXPECT_EQ(a.getFogMode(), b.getFogMode()) << where;
    // The loop below indexes both passes by the count of the first, so unequal counts must stop
    // here. Only this pass is abandoned; the caller goes on to the next one.
    ASSERT_EQ(a.getNumTextureUnitStates(), b.getNumTextureUnitStates()) << where;
    for (unsigned short u = 0; u < a.getNumTextureUnitStates(); ++u)
        expectSameUnit(*a.getTextureUnitState(u), *b.getTextureUnitState(u),
                       where + " unit " + std::to_string(u));
}

void expectSameMaterial(const Ogre::MaterialPtr& a, const Ogre::MaterialPtr& b) {
    // Both pointers are checked before the label reads their names. The names themselves are not
    // compared, since the two materials are named differently on purpose.
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    const std::string where = a->getName() + " against " + b->getName();
    EXPECT_EQ(a->getReceiveShadows(), b->getReceiveShadows()) << where;
    EXPECT_EQ(a->getTransparencyCastsShadows(), b->getTransparencyCastsShadows()) << where;
    ASSERT_EQ(a->getNumTechniques(), b->getNumTechniques()) << where;
    for (unsigned short t = 0; t < a->getNumTechniques(); ++t) {
        Ogre::Technique* ta = a->getTechnique(t);
        Ogre::Technique* tb = b->getTechnique(t);
        EXPECT_EQ(ta->getLodIndex(), tb->getLodIndex()) << where;
        ASSERT_EQ(ta->getNumPasses(), tb->getNumPasses()) << where;
        for (unsigned short p = 0; p < ta->getNumPasses(); ++p)
            expectSamePass(*ta->getPass(p), *tb->getPass(p), where + " pass " + std::to_string(p));
    }
}

class RoundTrip : public EvaluateFixture {
protected:
    void SetUp() override {
        EvaluateFixture::SetUp();
        std::random_device random;
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("evaluate-round-trip-" + std::to_string(random()));
        fs::create_directories(folder);
        node = scene().createNode("Tile");
        node->setObject(scene().add<workbench::MeshObject>(twoTriangles()));
    }
    void TearDown() override {
        EvaluateFixture::TearDown();
        // With an error code, remove_all reports a failed cleanup through ec instead of throwing
        // out of TearDown.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Exports the scene to folder/NAME/NAME.osm; the material script written.
    fs::path exportAs(const std::string& name) {
        std::ostringstream err;
        // Each export gets a subfolder of its own, so the search below cannot pick up the script
        // of another export.
        const fs::path osm = folder / name / (name + ".osm");
        workbench::scripting::exportFromScript(*host, osm.string(), {}, false, err);
        for (const auto& f : fs::directory_iterator(osm.parent_path()))
            if (f.path().extension() == ".material")
                return f.path();
        // ASSERT macros need a function returning void, so the failure is recorded by hand, with
        // the export's error text, and an empty path is returned.
        ADD_FAILURE() << "no material script in " << osm.parent_path() << ": " << err.str();
        return {};
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it spans every
    // export of a test.
    ui::headless::ScopedHeadless headless;
    fs::path folder;
    workbench::SceneNode* node = nullptr;
};

TEST_F(RoundTrip, StandardMaterialWithBitmapOpacityAndTwoSided) {
    workbench::StandardMaterial* glass = bitmapMaterial("Glass");
    glass->twoSided = true;
    glass->shininess = 0.4f;
    glass->shininessStrength = 0.5f;
    glass->setTexmap(ID_OP, scene().add<workbench::BitmapTexture>(flagstones()));
    // The cast relies on bitmapMaterial having put a BitmapTexture in the diffuse slot.
    auto* diffuse = static_cast<workbench::BitmapTexture*>(glass->GetSubTexmap(ID_DI));
    diffuse->uvGen().uTiling = 2.0f;
    diffuse->uvGen().vOffset = 0.5f;
    diffuse->uvGen().wAngle = 0.25f;
    node->SetMtl(glass);
    // Exported before the evaluation, so this script cannot contain anything the evaluation
    // changes.
    const fs::path original = exportAs("original");

    Mtl* engine = engineMaterial("GlassEngine");
    // The engine material takes the host material as its sub-material 0, and evaluateStd reads the
    // settings back from there.
    engine->SetSubMtl(0, glass);
    ASSERT_EQ(call(evaluateStd, engine), FPS_OK);
    node->SetMtl(engine);
    const fs::path evaluated = exportAs("evaluated");

    // Created after the last export, because Ogre::Root is a singleton and this one should not be
    // alive while an export runs.
    ScriptReader reader;
    reader.read(original);
    reader.read(evaluated);
    Ogre::MaterialPtr a = reader.material("Glass");
    ASSERT_TRUE(a);
    // The case is worth its name: the host material's settings reached the script.
    EXPECT_EQ(a->getTechnique(0)->getPass(0)->getCullingMode(), Ogre::CULL_NONE);
    EXPECT_EQ(a->getTechnique(0)->getPass(0)->getDestBlendFactor(), Ogre::SBF_ONE_MINUS_SOURCE_ALPHA);
    // The script stores a scale, the inverse of tiling: uTiling 2 becomes 1 / 2 = 0.5. Without
    // such checks, two scripts that both lost the settings would still compare equal.
    EXPECT_FLOAT_EQ(a->getTechnique(0)->getPass(0)->getTextureUnitState(0)->getTextureUScale(), 0.5f);
    expectSameMaterial(a, reader.material("GlassEngine"));
}

TEST_F(RoundTrip, MultiMaterialEvaluatedPlaceByPlaceAndAsAWhole) {
    auto* multi = scene().add<workbench::MultiMaterial>("Multi");
    auto* red = bitmapMaterial("Red");
    red->twoSided = true;
    // Blue has no texture and a self-illumination, while Red is textured and two-sided, so mixing
    // up the places would show in the comparison.
    auto* blue = scene().add<workbench::StandardMaterial>("Blue");
    blue->diffuse = Color(0, 0, 1);
    blue->selfIllum = 0.5f;
    multi->setSubMtl(0, red);
    multi->setSubMtl(1, blue);
    node->SetMtl(multi);
    const fs::path original = exportAs("original");

    // Evaluate of an engine material shown as the multi-material: its first place.
    Mtl* whole = engineMaterial("Whole");
    whole->SetSubMtl(0, multi);
    // This must come before evaluateMulti, while place 0 of the multi-material still holds the
    // host material Red.
    ASSERT_EQ(call(evaluateStd, whole), FPS_OK);
    // evaluateMulti: every place becomes an engine material.
    ASSERT_EQ(call(evaluateMulti, multi), FPS_OK);
    // The node still shows the same multi-material, whose places evaluateMulti has replaced, so
    // the names change from Multi/Red to Multi/ogre_Red.
    const fs::path evaluated = exportAs("evaluated");
    node->SetMtl(whole);
    const fs::path first = exportAs("first");

    ScriptReader reader;
    reader.read(original);
    reader.read(evaluated);
    reader.read(first);
    expectSameMaterial(reader.material("Multi/Red"), reader.material("Multi/ogre_Red"));
    expectSameMaterial(reader.material("Multi/Blue"), reader.material("Multi/ogre_Blue"));
    // Whole was evaluated from the entire multi-material, yet it must match Red alone, the
    // material in place 0.
    expectSameMaterial(reader.material("Multi/Red"), reader.material("Whole"));
}

} // namespace
