// What the import reports and how the commands end when a model cannot be carried over whole.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "assimp_reference.h"
#include "host/scene/camera.h"
#include "support/read_file.h"
#include "support/workbench_process.h"
#include "workbench/import/model_import.h"
#include "workbench/scene/keyframe_controller.h"

namespace fs = std::filesystem;

namespace {

const std::string kModels = "/usr/share/assimp/models/";

bool anyWarning(const workbench::ImportResult& r, const std::string& part) {
    for (const std::string& w : r.warnings)
        if (w.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(ImportErrors, UnreadableModelsEndWithExitCodeTwoNamingTheFile) {
    const fs::path out = fs::path(::testing::TempDir()) / "import_errors";
    fs::create_directories(out);
    const std::string broken = kModels + "FBX/transparentTest.fbx";
    struct Case {
        std::string args;
        std::string file;
    };
    const Case cases[] = {
        {"import '" + broken + "' -o '" + (out / "x.json").string() + "'", broken},
        {"export '" + broken + "' '" + (out / "x.osm").string() + "'", broken},
        {"import '" + (out / "missing.fbx").string() + "' -o '" + (out / "y.json").string() + "'",
         (out / "missing.fbx").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = runWorkbench(c.args);
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find(c.file + ":"), std::string::npos) << r.output;
    }
    EXPECT_FALSE(fs::exists(out / "x.json"));
    EXPECT_FALSE(fs::exists(out / "x.osm"));
    EXPECT_THROW(workbench::importModel(broken), workbench::ImportError);
}

TEST(ImportErrors, WhatCannotBeCarriedOverIsSkippedAndReported) {
    const fs::path out = fs::path(::testing::TempDir()) / "import_skips";
    fs::create_directories(out);
    struct Case {
        const char* model;
        const char* warning;
        int meshNodes;
    };
    const Case cases[] = {
        // One node with triangles, points and lines: the triangles stay.
        {"OBJ/testmixed.obj", "faces are points", 1},
        {"OBJ/testmixed.obj", "faces are lines", 1},
        {"OBJ/testpoints.obj", "faces are points", 0},
        // The bones joint3 and joint4 weigh vertices but are not in the node tree.
        {"X/anim_test.x", "bone \"joint3\" of mesh \"pCylinder1\" names no node", 1},
        {"SMD/WusonSMD.smd", "diffuse texture \"default.bmp\" of material \"Texture_0\" not found", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        workbench::ImportResult r = workbench::importModel(kModels + c.model, {out.string()});
        EXPECT_TRUE(anyWarning(r, kModels + c.model + ": ")) << "warnings name the file";
        EXPECT_TRUE(anyWarning(r, c.warning));
        int meshes = 0;
        for (workbench::SceneNode* n : r.scene->nodes())
            meshes +=
                n->EvalWorldState(0).obj && n->EvalWorldState(0).obj->SuperClassID() == GEOMOBJECT_CLASS_ID
                    ? 1
                    : 0;
        EXPECT_EQ(meshes, c.meshNodes);
    }
    Outcome cli =
        runWorkbench("import '" + kModels + "OBJ/testmixed.obj' -o '" + (out / "mixed.json").string() + "'");
    EXPECT_EQ(cli.code, 0);
    EXPECT_NE(cli.output.find("warning: " + kModels + "OBJ/testmixed.obj: mesh"), std::string::npos)
        << cli.output;
    EXPECT_TRUE(fs::exists(out / "mixed.json"));
}

// Clips in the exporter's format, one per Assimp animation after the binding frame; the
// export options switch animations on.
TEST(ImportSettings, ClipsFollowTheBindingFrameAtTheFilesRate) {
    workbench::ImportResult r = workbench::importModel(kModels + "X/Testwuson.X");
    workbench::SceneNode* root = r.scene->root();
    std::string value;
    ASSERT_TRUE(root->GetUserPropString("_TL_ANIMS", value));
    EXPECT_EQ(value, "3");
    // 4800 ticks a second and no frame rate of its own: 30 fps. Run is 4640 ticks = 29 frames.
    EXPECT_EQ(r.scene->frameRate(), 30);
    ASSERT_TRUE(root->GetUserPropString("_TL_ANIM0", value));
    EXPECT_EQ(value, "Wuson_Run,1,30,false,0,false,0");
    ASSERT_TRUE(root->GetUserPropString("_TL_ANIM1", value));
    EXPECT_EQ(value, "Wuson_Walk,31,139,false,0,false,0");
    ASSERT_TRUE(root->GetUserPropString("_TL_ANIM2", value));
    EXPECT_EQ(value, "Wuson_Bind,140,140,false,0,false,0");
    ASSERT_TRUE(root->GetUserPropString("_TL_SETTINGS", value));
    EXPECT_EQ(value, "1,1,1,1,2,1,31745,");
    EXPECT_EQ(r.scene->animationRange().End(), 140 * r.scene->ticksPerFrame());

    // FBX counts its frames itself (25 here), and a static model stores no clips.
    workbench::ImportResult fbx = workbench::importModel(kModels + "FBX/huesitos.fbx");
    EXPECT_EQ(fbx.scene->frameRate(), 25);
    workbench::ImportResult still = workbench::importModel(kModels + "OBJ/box.obj");
    EXPECT_FALSE(still.scene->root()->UserPropExists("_TL_ANIMS"));
    EXPECT_FALSE(still.scene->root()->UserPropExists("_TL_SETTINGS"));
}

// FBX's unit (centimetres per file unit) becomes metres; a Z-up file stays upright.
TEST(ImportSettings, UnitsAndUpAxesReachHostAxes) {
    workbench::ImportResult fbx = workbench::importModel(kModels + "FBX/huesitos.fbx");
    workbench::SceneNode* armature = fbx.scene->findNode("Armature");
    ASSERT_NE(armature, nullptr);
    // Blender wrote it in centimetres (unit factor 1) with a scale of 100 on the armature: its
    // place comes out in metres, Y up turned to Z up; its own scale stays.
    Point3 pos, scale;
    Quat rot;
    DecomposeMatrix(armature->GetNodeTM(0), pos, rot, scale);
    EXPECT_TRUE(pos.Equals(Point3(-0.04024f, 3.07135f, 0.0f), 1e-4f))
        << pos.x << " " << pos.y << " " << pos.z;
    EXPECT_NEAR(scale.x, 100.0f, 1e-2f);
    // 3DS is Z up: Assimp's turn to Y up on its root folds back into the conversion, so nodes
    // keep their own frames.
    workbench::ImportResult tds = workbench::importModel(kModels + "3DS/RotatingCube.3DS");
    for (workbench::SceneNode* n : tds.scene->nodes())
        EXPECT_NE(n->GetName(), "<3DSRoot>");
}

// Clip planes are lengths like any other: a centimetre FBX (unit factor 1) gives them in metres,
// or the near plane alone could clip the whole scene away. Debian's FBX models hold no camera:
// one is added to a centimetre model.
TEST(ImportSettings, CameraClipPlanesFollowTheUnit) {
    std::string text = readFile(kModels + "FBX/cubes_with_names.fbx");
    const auto insertAfter = [&text](const std::string& line, const std::string& added) {
        const size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        text.insert(at + line.size(), added);
    };
    insertAfter("Objects:  {\n", "\tNodeAttribute: 900001, \"NodeAttribute::View\", \"Camera\" {\n"
                                 "\t\tProperties70:  {\n"
                                 "\t\t\tP: \"NearPlane\", \"double\", \"Number\", \"\",25\n"
                                 "\t\t\tP: \"FarPlane\", \"double\", \"Number\", \"\",40000\n"
                                 "\t\t}\n"
                                 "\t\tTypeFlags: \"Camera\"\n"
                                 "\t\tGeometryVersion: 124\n"
                                 "\t}\n"
                                 "\tModel: 900002, \"Model::View\", \"Camera\" {\n"
                                 "\t\tVersion: 232\n"
                                 "\t\tProperties70:  {\n"
                                 "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",0,-500,200\n"
                                 "\t\t}\n"
                                 "\t}\n");
    insertAfter("Connections:  {\n", "\tC: \"OO\",900002,0\n\tC: \"OO\",900001,900002\n");
    const fs::path dir = fs::path(::testing::TempDir()) / "import_camera_units";
    fs::create_directories(dir);
    const std::string model = (dir / "camera_cm.fbx").string();
    std::ofstream(model, std::ios::binary) << text;

    const AssimpModel reference(model);
    ASSERT_EQ(reference.scene->mNumCameras, 1u);
    EXPECT_FLOAT_EQ(reference.unitScale, 0.01f);
    const aiCamera& expected = *reference.scene->mCameras[0];
    workbench::ImportResult r = workbench::importModel(model);
    workbench::SceneNode* view = r.scene->findNode(expected.mName.C_Str());
    ASSERT_NE(view, nullptr);
    Object* object = view->EvalWorldState(0).obj;
    ASSERT_TRUE(object && object->SuperClassID() == CAMERA_CLASS_ID);
    CameraState state;
    Interval valid;
    static_cast<GenCamera*>(object)->EvalCameraState(0, valid, &state);
    EXPECT_TRUE(state.manualClip);
    EXPECT_FLOAT_EQ(state.hither, expected.mClipPlaneNear * reference.unitScale);
    EXPECT_FLOAT_EQ(state.yon, expected.mClipPlaneFar * reference.unitScale);
    EXPECT_GT(expected.mClipPlaneNear, 1.0f) << "the near plane is given in centimetres";
}

} // namespace
