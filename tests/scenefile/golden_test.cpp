// The scene file text of small scenes against golden files in tests/data/scenefile, and what the
// loader reads from the same output. A failing case keeps its output in the test's temporary
// folder. A test run never rewrites a golden file: a change meant to alter the text re-records
// them with scripts/record-scenefile-golden (review the difference before committing it).

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "exporter/frame/exporter_state.h"
#include "exporter/scene/scene_file_writer.h"
#include "sceneloader/scene_description.h"
#include "support/read_file.h"
#include "tests/scenefile/test_scenes.h"

namespace {

namespace fs = std::filesystem;
using namespace scenefile_test;
using workbench::Scene;

// One parameter of SceneFileGolden. The flags go into the global export options before the writer
// exists, then `build` fills an empty scene and makes the writer calls itself, so their order is
// part of the case. An empty sampler is allowed.
struct GoldenCase {
    const char* name;
    std::uint32_t flags;
    std::function<void(Scene&, SceneFileWriter&)> build;
    NodeAnimationSampler sampler;
    // What the loader reads from the output, as `summary` puts it.
    const char* readBack;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name where
// it would otherwise dump the bytes of the struct.
void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.name;
}

// Two clips for every node, whatever its motion: what the writer makes of the sampler's records.
void twoClips(INode&, INode*, const AnimationClipList&, NodeAnimationList& out) {
    // The key counts differ, two for walk and one for run, so the read-back line shows which keys
    // went to which clip. The second walk key turns 90 degrees about the engine's Y axis, w and y
    // both being 0.707107.
    NodeAnimation walk{"walk", 1.0f, true, {}};
    walk.keys.push_back({0.0f, {1, 3, -2}, Ogre::Quaternion::IDENTITY, {1, 1, 1}});
    walk.keys.push_back({1.0f, {1, 3, 0.5f}, Ogre::Quaternion(0.707107f, 0, 0.707107f, 0), {2, 1, 1}});
    NodeAnimation run{"run", 0.5f, false, {}};
    run.keys.push_back({0.0f, {0, 0, 0}, Ogre::Quaternion::IDENTITY, {1, 1, 1}});
    out.push_back(walk);
    out.push_back(run);
}

// The default flags, not the full set: hidden nodes and animations need their own flag on top, as
// the cases that add exportHidden and exportAnimations show.
const std::uint32_t kAll = ExportFlag::sceneDefaults;

// A light whose object reports no state at all.
class StatelessLight : public GenLight {
public:
    Class_ID ClassID() const override { return Class_ID(0x7777, 0); }
    // The failure result is what the light_without_state case depends on: its light must still be
    // written, with parent and target, and read back with hasState false.
    RefResult EvalLightState(TimeValue, Interval&, LightState*) override { return RefResult::FAIL; }
    // Answers false although the case sets a target on the node. The expected "aims at
    // Glow.Target" therefore has to come from the node, not from this answer.
    bool IsTargeted() const override { return false; }
};

// The name serves three times: as the golden file's name, in the output file's name and as the
// test's suffix. It must therefore be unique and hold just letters, digits and underscores. In
// `readBack`, entities come first, then cameras, then lights, whatever order `build` wrote them
// in.
const GoldenCase kCases[] = {
    {"settings_defaults",
     kAll,
     [](Scene&, SceneFileWriter& w) { w.writeSceneSettings(SceneSettings{}); },
     {},
     "manager 0, shadows 0"},
    {"settings_sky_dome",
     kAll,
     [](Scene&, SceneFileWriter& w) {
         // The summary shows just the manager, shadow and sky types of these settings, so the
         // path, colour, texture and remaining sky values are checked by the golden text alone.
         // The three colour channels differ, which makes a swapped pair visible.
         SceneSettings s;
         s.sceneManagerType = 2;
         s.worldGeometry = "C:\\maps\\level.bsp";
         s.shadowType = 3;
         s.shadowColour = Ogre::ColourValue(0.5f, 0.25f, 1.0f);
         s.shadowTextureSize = 1024;
         s.shadowTextureCount = 2;
         s.skyType = 3;
         s.skyScale = 1000.0f;
         s.skyBow = 0.001f;
         s.skyDrawFirst = 0;
         w.writeSceneSettings(s);
     },
     {},
     "manager 2, shadows 3, sky 3"},
    {"camera_with_target",
     kAll,
     [](Scene& scene, SceneFileWriter& w) {
         // The target node has to exist before setTarget, and the link has to be set before
         // writeCamera, which is expected to record it.
         auto* aim = place(scene, "Camera01.Target", target(scene), {0, 0, 0});
         auto* cam = place(scene, "Camera01", camera(scene, 0.785398f, true, true), {0, -10, 5});
         cam->setTarget(aim);
         w.writeCamera(cam, 0);
         // The walk meets the target too: it is no entity.
         w.writeEntity(aim, 0, "Camera01.Target", "Camera01.Target.mesh");
     },
     {},
     "manager 0, shadows 0; camera Camera01, aims at Camera01.Target"},
    {"lights_before_entities",
     kAll,
     [](Scene& scene, SceneFileWriter& w) {
         // Lights are written on both sides of the box. The multipliers cover one above 1, one
         // within range, a negative one and NaN, and the loader must accept the file with all
         // four.
         auto* spot = place(scene, "Spot01", light(scene, SPOT_LGT, {0.5f, 0.25f, 1.0f}, 2.0f), {0, 0, 10},
                            hostRotation(90, {1, 0, 0}));
         w.writeLight(spot, 0);
         auto* omni = place(scene, "Omni01", light(scene, OMNI_LGT, {0.5f, 0.25f, 1.0f}, 0.5f), {1, 2, 3});
         w.writeLight(omni, 0);
         auto* box = place(scene, "Box01", mesh(scene), {1, 2, 3});
         w.writeEntity(box, 0, "Box01", "Box01.mesh");
         auto* sun = place(scene, "Sun", light(scene, DIRECT_LGT, {1, 1, 1}, -1.0f), {0, 0, 0});
         w.writeLight(sun, 0);
         auto* glow = place(scene, "Glow", light(scene, OMNI_LGT, {1, 1, 1}, std::nanf("")), {0, 0, 0});
         w.writeLight(glow, 0);
     },
     {},
     "manager 0, shadows 0; entity Box01, mesh Box01.mesh; light Spot01; light Omni01; light Sun; light "
     "Glow"},
    {"light_without_state",
     kAll,
     [](Scene& scene, SceneFileWriter& w) {
         // Base is written first, so the file already holds the parent that the light is expected
         // to name.
         auto* base = place(scene, "Base", mesh(scene), {0, 0, 0});
         w.writeEntity(base, 0, "Base", "Base.mesh");
         auto* aim = place(scene, "Glow.Target", target(scene), {0, 5, 0});
         auto* glow = place(scene, "Glow", scene.add<StatelessLight>(), {1, 2, 3}, {}, {1, 1, 1}, base);
         glow->setTarget(aim);
         w.writeLight(glow, 0);
     },
     {},
     "manager 0, shadows 0; entity Base, mesh Base.mesh; light Glow in Base, no state, aims at Glow.Target"},
    {"entity_hierarchy_shadows",
     kAll | ExportFlag::exportHidden,
     [](Scene& scene, SceneFileWriter& w) {
         // The node name must survive XML escaping unchanged, while the mesh file name has its
         // angle brackets and quotes replaced: Base <1> & "co".mesh becomes Base _1_ & _co_.mesh.
         // The ampersand stays.
         auto* parent = place(scene, "Base <1> & \"co\"", mesh(scene), {1, 2, 3}, hostRotation(90, {0, 0, 1}),
                              {2, 2, 2});
         w.writeEntity(parent, 0, "Base <1> & \"co\"", "Base <1> & \"co\".mesh");
         auto* child =
             place(scene, "Arm", mesh(scene), {5, 2, 3}, hostRotation(90, {0, 0, 1}), {2, 4, 6}, parent);
         // The shadow switches here and on the hidden node don't appear in the summary, so only
         // the golden text can show a change in them.
         child->setCastShadows(false);
         w.writeEntity(child, 0, "Arm", "Arm.mesh");
         auto* hidden = place(scene, "Hidden", mesh(scene), {0, 0, 0}, {}, {1, 1, 1}, child);
         // This node reaches the file because the case adds exportHidden; entity_filters expects
         // the opposite without that flag. Its mesh path also loses the slash: parts/Hidden.mesh
         // becomes parts_Hidden.mesh.
         hidden->setHidden(true);
         hidden->setReceiveShadows(false);
         w.writeEntity(hidden, 0, "Hidden", "parts/Hidden.mesh");
     },
     {},
     "manager 0, shadows 0; entity Base <1> & \"co\", mesh Base _1_ & _co_.mesh; entity Arm in Base <1> & "
     "\"co\", mesh Arm.mesh; entity Hidden in Arm, mesh parts_Hidden.mesh"},
    // A parent the file leaves out gives way to the nearest ancestor it holds, or the world.
    {"skipped_parents",
     kAll,
     [](Scene& scene, SceneFileWriter& w) {
         auto* base = place(scene, "Base", mesh(scene), {1, 2, 3});
         w.writeEntity(base, 0, "Base", "Base.mesh");
         // The helper is never passed to the writer, so Child must read back in Base. Its rotation
         // and offset make the golden text depend on Child's placement being worked out against
         // Base and not against the helper.
         auto* helper =
             place(scene, "Helper", dummy(scene), {10, 0, 0}, hostRotation(90, {0, 0, 1}), {1, 1, 1}, base);
         w.writeEntity(place(scene, "Child", mesh(scene), {1, 0, 0}, {}, {1, 1, 1}, helper), 0, "Child",
                       "Child.mesh");
         // No ancestor of the lamp is in the file, so it must read back without a parent.
         auto* topHelper = place(scene, "TopHelper", dummy(scene), {0, 0, 5});
         auto* lamp = place(scene, "Lamp", light(scene, OMNI_LGT, {1, 1, 1}, 1.0f), {0, 1, 0}, {}, {1, 1, 1},
                            topHelper);
         w.writeLight(lamp, 0);
     },
     {},
     "manager 0, shadows 0; entity Base, mesh Base.mesh; entity Child in Base, mesh Child.mesh; light Lamp"},
    {"entity_filters",
     ExportFlag::exportEntities,
     [](Scene& scene, SceneFileWriter& w) {
         // Two nodes must drop out for different reasons, one hidden and one without an object.
         // Kept shows that the flag does let an ordinary mesh through.
         auto* hidden = place(scene, "Hidden", mesh(scene), {0, 0, 0});
         hidden->setHidden(true);
         w.writeEntity(hidden, 0, "Hidden", "Hidden.mesh");
         w.writeEntity(place(scene, "Empty", nullptr, {0, 0, 0}), 0, "Empty", "Empty.mesh");
         w.writeEntity(place(scene, "Kept", mesh(scene), {0, 0, 0}), 0, "Kept", "Kept.mesh");
     },
     {},
     "manager 0, shadows 0; entity Kept, mesh Kept.mesh"},
    {"entities_off",
     ExportFlag::exportCameras,
     [](Scene& scene, SceneFileWriter& w) {
         w.writeEntity(place(scene, "Box01", mesh(scene), {0, 0, 0}), 0, "Box01", "Box01.mesh");
     },
     {},
     "manager 0, shadows 0"},
    {"node_animations", kAll | ExportFlag::exportAnimations,
     [](Scene& scene, SceneFileWriter& w) {
         auto* box = place(scene, "Box01", mesh(scene), {1, 2, 3});
         // The property's value is put before the clip names: walk from the sampler reads back as
         // P_walk.
         box->SetUserPropString("_ANIM_", "P_");
         w.writeEntity(box, 0, "Box01", "Box01.mesh");
     },
     twoClips, "manager 0, shadows 0; entity Box01, clip P_walk of 2, clip P_run of 1, mesh Box01.mesh"},
    {"animations_need_the_option", kAll,
     [](Scene& scene, SceneFileWriter& w) {
         // The sampler is supplied but exportAnimations isn't set, so its clips must not reach the
         // file.
         w.writeEntity(place(scene, "Box01", mesh(scene), {1, 2, 3}), 0, "Box01", "Box01.mesh");
     },
     twoClips, "manager 0, shadows 0; entity Box01, mesh Box01.mesh"},
};

// The loader's records in one line: scene manager, shadow and sky types, then every entity,
// camera and light with its parent, target and clips.
std::string summary(const sceneloader::SceneDescription& d) {
    // Optional parts are left out rather than printed empty, so default settings give just
    // "manager 0, shadows 0". Changing the wording or order here means changing the `readBack`
    // strings too.
    std::ostringstream s;
    s << "manager " << d.sceneManagerType << ", shadows " << d.shadows.type;
    if (d.sky) {
        s << ", sky " << d.sky->type;
    }
    // Shared by the three kinds of record. It appends to the stream captured by reference, so the
    // caller adds what is particular to a kind after it; that is why an entity's clips stand
    // before its mesh.
    const auto node = [&s](const char* kind, const sceneloader::NodeDesc& n) {
        s << "; " << kind << " " << n.name;
        if (!n.parent.empty()) {
            s << " in " << n.parent;
        }
        for (const sceneloader::NodeAnimationDesc& a : n.animations) {
            s << ", clip " << a.name << " of " << a.keys.size();
        }
    };
    for (const sceneloader::EntityDesc& e : d.entities) {
        node("entity", e.node);
        s << ", mesh " << e.meshFile;
    }
    for (const sceneloader::CameraDesc& c : d.cameras) {
        node("camera", c.node);
        if (c.target) {
            s << ", aims at " << c.target->name;
        }
    }
    for (const sceneloader::LightDesc& l : d.lights) {
        node("light", l.node);
        if (!l.hasState) {
            s << ", no state";
        }
        if (l.target) {
            s << ", aims at " << l.target->name;
        }
    }
    return s.str();
}

// Both tests below write the case afresh through `written`, to the same path, so neither needs the
// other to have run.
class SceneFileGolden : public ::testing::TestWithParam<GoldenCase> {
protected:
    // The options are global, so flags left set here would carry over into whichever test runs
    // next in this process.
    void TearDown() override { exportOptions() = ExportOptions{}; }

    // Writes the case's scene file in the test's temporary folder and gives its path;
    // scripts/record-scenefile-golden takes the golden files from there.
    static fs::path written(const GoldenCase& c) {
        // Set before the writer is constructed, since the writer is handed these options.
        exportOptions().flags = c.flags;
        fs::path out = fs::path(::testing::TempDir()) / (std::string("scenefile_golden_") + c.name + ".osm");
        // Clears the output of an earlier run. Otherwise a save that wrote nothing could pass on
        // the old file.
        fs::remove(out);
        // Declared before the writer, so the nodes handed to it outlive it.
        Scene scene;
        SceneFileWriter writer(out.string(), exportOptions(), animationClips(), c.sampler);
        c.build(scene, writer);
        writer.save();
        return out;
    }
};

TEST_P(SceneFileGolden, MatchesItsFile) {
    const GoldenCase& c = GetParam();
    const fs::path out = written(c);
    const fs::path golden = fs::path(TEST_DATA_DIR) / "scenefile" / (std::string(c.name) + ".osm");
    EXPECT_EQ(readFile(out), readFile(golden)) << "output kept in " << out;
}

// The loader reads the writer's output as the scene was built.
TEST_P(SceneFileGolden, ReadsBackWithTheLoader) {
    const GoldenCase& c = GetParam();
    const fs::path out = written(c);
    sceneloader::SceneDescription read;
    // Stops the test if the loader throws, as a summary of an unfilled description would only hide
    // the real error.
    ASSERT_NO_THROW(read = sceneloader::readSceneDescription(out.string()));
    EXPECT_EQ(summary(read), c.readBack) << "output kept in " << out;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneFileGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& param) {
                             return std::string(param.param.name);
                         });

// The light colour rules by value, so that re-recording the golden files cannot approve a
// change to them: both colours are the light colour times the multiplier clamped to 0 to 1 (0
// for one that is not a number), and the intensity keeps the multiplier as it is (0 for one that
// is not a number: no file holds a non-finite number).
TEST(SceneFileLights, ColoursCarryTheClampedMultiplier) {
    const fs::path out = fs::path(::testing::TempDir()) / "scenefile_light_colours.osm";
    fs::remove(out);
    const Color colour(0.5f, 0.25f, 1.0f);
    // `scale` is the multiplier after clamping, written out by hand so the test doesn't repeat the
    // writer's arithmetic. Half, for example, expects (0.25, 0.125, 0.5), and Bright keeps (0.5,
    // 0.25, 1.0) despite its 2.0.
    const struct {
        const char* name;
        float multiplier;
        float scale;
    } cases[] = {{"Bright", 2.0f, 1.0f},
                 {"Half", 0.5f, 0.5f},
                 {"Negative", -1.0f, 0.0f},
                 {"NaN", std::nanf(""), 0.0f},
                 {"Exact", 1.0f, 1.0f}};
    exportOptions().flags = kAll;
    {
        Scene scene;
        SceneFileWriter writer(out.string(), exportOptions(), animationClips());
        for (const auto& c : cases) {
            writer.writeLight(place(scene, c.name, light(scene, OMNI_LGT, colour, c.multiplier), {0, 0, 0}),
                              0);
        }
        writer.save();
    }
    // There is no fixture to reset the options here. Doing it before the first ASSERT means an
    // early return can't leave the flags set.
    exportOptions() = ExportOptions{};
    const sceneloader::SceneDescription read = sceneloader::readSceneDescription(out.string());
    // Guards the indexing below, which pairs lights with cases by position and so relies on the
    // loader keeping the order of writing.
    ASSERT_EQ(read.lights.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const sceneloader::LightDesc& l = read.lights[i];
        SCOPED_TRACE(l.node.name);
        ASSERT_TRUE(l.hasState);
        const Ogre::ColourValue expected(colour.r * cases[i].scale, colour.g * cases[i].scale,
                                         colour.b * cases[i].scale);
        // Diffuse and specular follow the same rule; the tolerance leaves room for rounding in the
        // text form.
        for (const Ogre::ColourValue& written : {l.colour, l.specular}) {
            EXPECT_NEAR(written.r, expected.r, 1e-6f);
            EXPECT_NEAR(written.g, expected.g, 1e-6f);
            EXPECT_NEAR(written.b, expected.b, 1e-6f);
        }
        // NaN equals nothing, itself included, so this case needs its own expectation. The others
        // keep the raw value: 2 stays 2 and -1 stays -1, though their colours are clamped.
        if (std::isnan(cases[i].multiplier)) {
            EXPECT_EQ(l.intensity, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(l.intensity, cases[i].multiplier);
        }
    }
}

} // namespace
