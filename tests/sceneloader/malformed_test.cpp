// Files the loader must refuse with a precise message, and a seeded run of random damage to a
// good file: every outcome is either a loaded scene or a SceneFileError, never a crash.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "sceneloader/scene_loader.h"
#include "support/case_name.h"
#include "support/headless_ogre.h"
#include "support/read_file.h"
#include "support/tiny_mesh.h"

namespace {

namespace fs = std::filesystem;

// Feeds the scene parser and loader documents they must refuse, or must carry right up to a limit,
// and checks what the caller learns from each failure. A table of broken documents runs through
// one parameterised test that compares file, line, element path and reason of the SceneFileError.
// Separate tests take extremes that are generated or need a value compared: huge rotation
// components, a missing file, and parent chains and cycles thousands of nodes long. The last test
// damages a good file at random 400 times against one scene manager, which has to be empty again
// after each refusal.
struct MalformedCase {
    const char* name;
    // The whole document as text; it is parsed from memory, so no file is written for these cases.
    std::string xml;
    // Counted from 1. A 0 stands for an error that is expected to carry no line, as for the empty
    // document or the nests that are too deep.
    int line;
    // Compared as a whole, not as a part. List elements carry an index counted from 1 among their
    // siblings, as in entities[1]/entity[1], while the root and single elements such as position
    // carry none. It is empty where the error is expected to name no element, as for a name used
    // twice or a parent cycle.
    const char* path;
    const char* reason; // a part of the reason
};

std::string entity(const std::string& attributes, const std::string& body = {}) {
    return "<tl_scene>\n<entities>\n<entity " + attributes +
           (body.empty() ? " />" : ">\n" + body + "</entity>") + "\n</entities>\n</tl_scene>\n";
}

// Builds the deep nests of the table; a count of zero or less gives an empty string.
std::string repeated(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// The two attributes an entity cannot do without, so that a case built on them fails for the one
// thing it adds. It has to stay above the table, because globals of one source file are
// initialised in the order they are written and the table's strings are built from this one.
const std::string kBox = "name=\"Box\" filename=\"box.mesh\"";

std::string animation(const std::string& attributes, const std::string& keys = {}) {
    return entity(kBox,
                  "<animations>\n<animation " + attributes + ">\n" + keys + "</animation>\n</animations>\n");
}

const MalformedCase kCases[] = {
    {"unclosed element", "<tl_scene>\n<entities>\n", 3, "", "not well-formed XML"},
    {"empty document", "", 0, "", "not well-formed XML"},
    {"wrong root", "<scene />", 1, "scene", "the root element must be \"tl_scene\""},
    {"entity without name", entity("filename=\"box.mesh\""), 3, "tl_scene/entities[1]/entity[1]",
     "attribute \"name\" is missing"},
    {"entity without mesh file", entity("name=\"Box\""), 3, "tl_scene/entities[1]/entity[1]",
     "attribute \"filename\" is missing"},
    {"empty name", entity("name=\"\" filename=\"box.mesh\""), 3, "tl_scene/entities[1]/entity[1]",
     "attribute \"name\" is empty"},
    {"word for a number", entity(kBox, "<position x=\"1\" y=\"two\" z=\"3\" />\n"), 4,
     "tl_scene/entities[1]/entity[1]/position", "attribute \"y\" is not a finite number: \"two\""},
    {"trailing text after a number", entity(kBox, "<scale x=\"1\" y=\"1\" z=\"1m\" />\n"), 4,
     "tl_scene/entities[1]/entity[1]/scale", "attribute \"z\" is not a finite number"},
    {"not a number", entity(kBox, "<position x=\"nan\" y=\"0\" z=\"0\" />\n"), 4,
     "tl_scene/entities[1]/entity[1]/position", "attribute \"x\" is not a finite number: \"nan\""},
    {"beyond float range", entity(kBox, "<position x=\"1e39\" y=\"0\" z=\"0\" />\n"), 4,
     "tl_scene/entities[1]/entity[1]/position", "not a finite number"},
    {"missing component", entity(kBox, "<rotation x=\"0\" y=\"0\" z=\"0\" />\n"), 4,
     "tl_scene/entities[1]/entity[1]/rotation", "attribute \"w\" is missing"},
    {"zero rotation", entity(kBox, "<rotation x=\"0\" y=\"0\" z=\"0\" w=\"0\" />\n"), 4,
     "tl_scene/entities[1]/entity[1]/rotation", "rotation has no direction"},
    {"bad true/false flag", entity(kBox + " hidden=\"yes\""), 3, "tl_scene/entities[1]/entity[1]",
     "attribute \"hidden\" must be \"true\" or \"false\", not \"yes\""},
    {"bad yes/no flag", entity(kBox + " CastShadows=\"true\""), 3, "tl_scene/entities[1]/entity[1]",
     "attribute \"CastShadows\" must be \"yes\" or \"no\""},
    {"negative animation length", animation("name=\"a\" loop=\"false\" length=\"-1\""), 5,
     "tl_scene/entities[1]/entity[1]/animations/animation[1]", "animation length is negative"},
    {"negative key time", animation("name=\"a\" loop=\"false\" length=\"1\"", "<keyframe time=\"-0.5\" />\n"),
     6, "tl_scene/entities[1]/entity[1]/animations/animation[1]/keyframe[1]", "keyframe time is negative"},
    {"bad key rotation",
     animation("name=\"a\" loop=\"false\" length=\"1\"",
               "<keyframe time=\"0\">\n<rotation w=\"0\" x=\"0\" y=\"0\" z=\"0\" />\n</keyframe>\n"),
     7, "tl_scene/entities[1]/entity[1]/animations/animation[1]/keyframe[1]/rotation", "no direction"},
    {"unknown light type",
     "<tl_scene>\n<lights>\n<light name=\"L\" type=\"laser\" />\n</lights>\n</tl_scene>", 3,
     "tl_scene/lights[1]/light[1]", "unknown light type \"laser\""},
    {"spot light without cone",
     "<tl_scene>\n<lights>\n<light name=\"L\" type=\"spot\" />\n</lights>\n</tl_scene>", 3,
     "tl_scene/lights[1]/light[1]", "attribute \"hotspot\" is missing"},
    {"field of view too wide",
     "<tl_scene>\n<cameras>\n<camera name=\"C\" FOV=\"3.5\" />\n</cameras>\n</tl_scene>", 3,
     "tl_scene/cameras[1]/camera[1]", "field of view"},
    {"target without name",
     "<tl_scene>\n<cameras>\n<camera name=\"C\" FOV=\"1\">\n<target />\n</camera>\n</cameras>\n</tl_scene>",
     4, "tl_scene/cameras[1]/camera[1]/target", "attribute \"name\" is missing"},
    {"fractional integer", "<tl_scene>\n<sceneManager type=\"1.5\" />\n</tl_scene>", 2,
     "tl_scene/sceneManager", "attribute \"type\" is not an integer: \"1.5\""},
    {"zero shadow texture size",
     "<tl_scene>\n<shadowTechnique type=\"3\" tex_size=\"0\" tex_count=\"1\" />\n</tl_scene>", 2,
     "tl_scene/shadowTechnique", "shadow texture size and count must be at least 1"},
    {"unknown sky type", "<tl_scene>\n<skyTechnique type=\"7\" />\n</tl_scene>", 2, "tl_scene/skyTechnique",
     "sky type 7 is not 1 (plane), 2 (box) or 3 (dome)"},
    {"sky with no segments", "<tl_scene>\n<skyTechnique type=\"1\" xSegments=\"0\" />\n</tl_scene>", 2,
     "tl_scene/skyTechnique", "sky segments must be 1 to 256"},
    {"sky of a million segments",
     "<tl_scene>\n<skyTechnique type=\"3\" ySegments=\"1000000\" />\n</tl_scene>", 2, "tl_scene/skyTechnique",
     "sky segments must be 1 to 256"},
    {"name used twice",
     "<tl_scene>\n<entities>\n<entity name=\"A\" filename=\"a.mesh\" />\n</entities>\n<lights>\n"
     "<light name=\"A\" />\n</lights>\n</tl_scene>",
     6, "", "the name \"A\" is used again (first at line 3)"},
    {"parent cycle",
     "<tl_scene>\n<entities>\n<entity name=\"A\" parent=\"B\" filename=\"a.mesh\" />\n"
     "<entity name=\"B\" parent=\"A\" filename=\"b.mesh\" />\n</entities>\n</tl_scene>",
     3, "", "form a cycle"},
    {"own parent", entity("name=\"A\" parent=\"A\" filename=\"a.mesh\""), 3, "", "form a cycle"},
    // TinyXML would recurse once per level, until the stack runs out.
    {"nested too deep", "<tl_scene>" + repeated("<a>", 100000) + "</tl_scene>", 0, "",
     "nested deeper than 256 levels"},
    // TinyXML skips a closing tag outside any element: it must not buy depth for the nest after it.
    {"stray closing tags before a deep nest",
     repeated("</a>", 50000) + "<tl_scene>" + repeated("<a>", 50000) + "</tl_scene>", 0, "",
     "nested deeper than 256 levels"},
    // TinyXML ends an unknown tag at its first '>', quote or not.
    {"deep nest after a quote in an unknown tag",
     "<tl_scene><1 \">" + repeated("<a>", 50000) + "\"></tl_scene>", 0, "", "nested deeper than 256 levels"},
};

// GoogleTest finds this by argument lookup, so it must live in the same namespace as the struct.
// Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

// The names in the table hold spaces and slashes, which GoogleTest does not accept in a test name,
// so they go through caseNameOf first. The results also have to differ from each other, or the
// registration fails.
std::string caseName(const ::testing::TestParamInfo<MalformedCase>& param) {
    return caseNameOf(param.param.name);
}

// Instantiated below with the prefix Cases, so its tests run as the suite Cases/MalformedFile. The
// plain tests written with the same suite name form a suite of their own and do not use this
// fixture.
class MalformedFile : public ::testing::TestWithParam<MalformedCase> {};

// A case passes only if the parser throws a SceneFileError; any other exception type escapes the
// handler and is reported as a failure.
TEST_P(MalformedFile, IsRefusedWithItsPlace) {
    const MalformedCase& c = GetParam();
    try {
        sceneloader::parseSceneDescription(c.xml, "bad.osm");
        // Reached only when the parser returned normally. FAIL also leaves the function, so
        // nothing below it runs.
        FAIL() << "accepted: " << c.xml;
    } catch (const sceneloader::SceneFileError& e) {
        EXPECT_EQ(e.file(), "bad.osm");
        EXPECT_EQ(e.line(), c.line) << e.what();
        EXPECT_EQ(e.elementPath(), c.path) << e.what();
        // Looks for the expected text anywhere in the reason, so the table can hold just the part
        // that matters.
        EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
        // A reverse search from position 0 can match only at the very start, so this checks that
        // the message begins with the file name.
        EXPECT_EQ(std::string(e.what()).rfind("bad.osm", 0), 0u) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedFile, ::testing::ValuesIn(kCases), caseName);

// Squaring components near the float limit overflows a float: the direction must survive.
TEST(MalformedFile, HugeRotationComponentsKeepTheirDirection) {
    // The square of 1e20 is 1e40, past the float limit of about 3.4e38, so a length computed in
    // floats would be infinite and dividing by it would give 0 for both components. The two equal
    // components must each come out as the square root of 0.5, about 0.7071.
    sceneloader::SceneDescription scene = sceneloader::parseSceneDescription(
        entity(kBox, "<rotation w=\"1e20\" x=\"1e20\" y=\"0\" z=\"0\" />\n"), "big.osm");
    // Stops the test here if the entity is absent, because the next line indexes it.
    ASSERT_EQ(scene.entities.size(), 1u);
    const Ogre::Quaternion& q = scene.entities[0].node.transform.rotation;
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f) << q;
    EXPECT_NEAR(q.x, std::sqrt(0.5f), 1e-6f) << q;
    // Compared exactly, unlike the two above: zero divided by a finite length is still zero, with
    // no rounding.
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
}

// Goes through the function that opens a path, not the in-memory parser. The whole message is
// compared, so it must hold the path and the reason and no line number.
TEST(MalformedFile, MissingFileNamesIt) {
    try {
        sceneloader::readSceneDescription("/nonexistent/scene.osm");
        FAIL();
    } catch (const sceneloader::SceneFileError& e) {
        EXPECT_STREQ(e.what(), "/nonexistent/scene.osm: cannot open the file");
    }
}

// Entities E0 ... E(count - 1), one a line from line 3, each the parent of the next; `loopTo`
// (when not negative) becomes the parent of E0, closing a cycle.
std::string parentChain(int count, int loopTo = -1) {
    std::string xml = "<tl_scene>\n<entities>\n";
    for (int i = 0; i < count; ++i) {
        // Node i names node i - 1 as its parent, and E0 takes loopTo. With the default of -1 the
        // attribute is left out and E0 is a top node: parentChain(3) gives E0, E1 under E0 and E2
        // under E1. Node i always stands on line i + 3, which the tests below use.
        const int parent = i > 0 ? i - 1 : loopTo;
        xml += "<entity name=\"E" + std::to_string(i) + "\" filename=\"a.mesh\"" +
               (parent >= 0 ? " parent=\"E" + std::to_string(parent) + "\"" : std::string()) + " />\n";
    }
    return xml + "</entities>\n</tl_scene>\n";
}

class DeepParentChain : public SceneManagerFixture {};

// The engine updates and destroys node trees recursively: a chain of 10000 parents builds, one
// more is refused at the node that lies too deep. Checking the chains once each keeps a long one
// fast (a check that walked every chain to its top took minutes for 20000 nodes).
TEST_F(DeepParentChain, BuildsToTheLimitAndRefusesDeeper) {
    sceneloader::LoadOptions options;
    // The entities name a.mesh, which this test does not create, so the scene is built with mesh
    // loading off.
    options.loadMeshes = false;
    sceneloader::LoadedScene loaded = sceneloader::buildScene(
        sceneloader::parseSceneDescription(parentChain(10000), "deep.osm"), *scene, options);
    int levels = 0;
    // Climbs from the last node to the scene root and counts each step. E9999 down to E0 are 10000
    // nodes, so a smaller count would mean that a part of the chain was attached elsewhere.
    for (Ogre::Node* n = loaded.nodes.at("E9999"); n != scene->getRootSceneNode(); n = n->getParent())
        ++levels;
    EXPECT_EQ(levels, 10000);

    try {
        sceneloader::parseSceneDescription(parentChain(10001), "deeper.osm");
        FAIL() << "a chain of 10001 parents was accepted";
    } catch (const sceneloader::SceneFileError& e) {
        // E0 is at level 1 and E9999 at level 10000, so E10000 is the first node past the limit,
        // and its line is 10000 + 3.
        EXPECT_EQ(e.line(), 10003) << e.what();
        EXPECT_NE(e.reason().find("\"E10000\" lies deeper than 10000 levels of nodes"), std::string::npos)
            << e.what();
    }
}

// Needs no scene manager and is therefore a plain TEST. It has a suite name of its own because
// GoogleTest does not let TEST and TEST_F share one suite.
TEST(DeepParentChainCycle, IsNamedAtTheFirstNodeThatReachesIt) {
    try {
        sceneloader::parseSceneDescription(parentChain(5000, 4999), "loop.osm");
        FAIL() << "a cycle of 5000 parents was accepted";
    } catch (const sceneloader::SceneFileError& e) {
        EXPECT_EQ(e.line(), 3) << e.what();
        EXPECT_EQ(e.reason(), "the parents of \"E0\" form a cycle through \"E0\"");
    }
}

// One random edit: cut a span, repeat a span, or overwrite a character with one that matters
// to XML or to numbers.
void damage(std::string& text, std::mt19937& random) {
    // A character that occurs twice here, such as the minus sign or the letter n, is twice as
    // likely to be chosen.
    static const std::string alphabet = "<>/=\"&;!?- .0123456789eExyzw-nanif";
    // Gives an index from 0 to n - 1. It must not be called with 0, because n - 1 would wrap round
    // to the largest size; the test therefore stops editing once the text is empty.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    std::size_t at = pick(text.size());
    // The length is 1 to 24, cut off at the end of the text. At position 95 of 100 characters it
    // is at most 5, and never 0, because the position is always inside the text.
    std::size_t span = std::min<std::size_t>(1 + pick(24), text.size() - at);
    switch (pick(3)) {
    case 0:
        // Can remove the last characters of a short text, which is how it may become empty between
        // two edits.
        text.erase(at, span);
        break;
    case 1:
        // The piece is copied out before the insertion, so changing the text cannot disturb it; it
        // then stands twice in a row.
        text.insert(at, text.substr(at, span));
        break;
    default:
        text[at] = alphabet[pick(alphabet.size())];
        break;
    }
}

class DamagedFile : public SceneManagerFixture {};

// Asserts nothing about which damage is accepted, only that a load succeeds or throws
// SceneFileError. Another exception type would leave the loop and fail the test.
TEST_F(DamagedFile, LoadsOrFailsCleanly) {
    fs::path folder = fs::path(::testing::TempDir()) / "scene_loader_damaged";
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeTriangleMesh(folder.string(), "tri.mesh", "Test/Red", "tri.skeleton");
    const std::string good = readFile(fs::path(TEST_DATA_DIR) / "sceneloader/features.osm");
    // The fixed seed repeats the same damage on each run. Another standard library may turn the
    // same random numbers into other picks, so a failing text is best taken from the message and
    // not from the run number.
    std::mt19937 random(20261222);
    int loaded = 0, refused = 0;
    for (int run = 0; run < 400; ++run) {
        std::string text = good;
        // The number of edits goes 1, 2, 3, 1 and so on with the run.
        for (int edits = 1 + run % 3; edits > 0 && !text.empty(); --edits)
            damage(text, random);
        fs::path file = folder / "damaged.osm";
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before the loader opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        try {
            sceneloader::loadScene(file.string(), *scene);
            ++loaded;
        } catch (const sceneloader::SceneFileError& e) {
            ++refused;
            // Checked before the clean-up below, which would hide nodes that a refused load had
            // left behind.
            ASSERT_EQ(scene->getRootSceneNode()->numChildren(), 0u) << e.what() << "\n" << text;
            ASSERT_TRUE(scene->getAnimations().empty()) << e.what();
        }
        // One scene manager serves all the runs. Without this reset a successful load would leave
        // its nodes in place, and the next refusal would be blamed for them.
        scene->clearScene();
        scene->destroyAllAnimations();
    }
    // Both outcomes occur, or the run would not test what it claims.
    EXPECT_GT(loaded, 20);
    EXPECT_GT(refused, 20);
}

} // namespace
