/*
 * Damages scene documents in memory and checks that readScene either refuses them with a
 * DocumentError or gives a scene that can be used. The table of cases changes one value of a small
 * valid document at a time and fixes the file, the place and part of the reason of the error. The
 * random test damages two larger documents in one to three places; what still loads is written
 * back and evaluated at both ends of its range. Each attempt starts from an undamaged copy, so
 * faults do not carry over. An exception of another type is not caught and fails the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "workbench/document/scene_document.h"
#include "workbench/scene/skinned_vertices.h"

using namespace workbench;
using nlohmann::json;

namespace {

// A small valid document that every case damages in one place.
json baseDocument() {
    // The pointers in kCases count on this layout: one object with three vertices and one map
    // vertex, and three nodes with "n" at index 1. An entry put in front of another in a list
    // shifts the indices the cases name. The references here have to resolve, or a case could be
    // refused for a reason other than its own damage.
    return json::parse(R"({
      "format": "workbench-scene", "version": 1,
      "time": {"fps": 30, "start_frame": 0, "end_frame": 10},
      "textures": [{"id": "t", "kind": "bitmap", "file": "a.png", "uv": {"tiling_flags": ["u_wrap"]}}],
      "materials": [{"id": "m", "kind": "standard", "maps": {"diffuse": {"texture": "t"}}},
                    {"id": "multi", "kind": "multi", "materials": ["m", null]}],
      "modifiers": [{"id": "skin", "kind": "skin", "bones": ["b"], "weights": [[[0, 1.0]], [], []]}],
      "objects": [{"id": "tri", "kind": "mesh", "vertices": [[0,0,0],[1,0,0],[0,1,0]],
                   "faces": [{"v": [0,1,2], "material": 1}],
                   "maps": [{"channel": 1, "vertices": [[0,0,0]], "faces": [[0,0,0]]}]}],
      "nodes": [{"name": "b"},
                {"name": "n", "parent": 0, "object": "tri", "material": "multi",
                 "keys": {"position": [{"tick": 0, "value": [0,0,0]}]}},
                {"name": "s", "object": {"kind": "modified", "base": "tri", "modifiers": ["skin"]}}]
    })");
}

struct Case {
    const char* what;
    const char* pointer; // the value to replace, or remove when `value` is "<remove>"
    // Besides "<remove>", the markers "<nan>" and "<inf>" put in numbers that JSON text has no way
    // to write.
    const char* value;   // JSON text
    // Can differ from `pointer`: a removed member is reported at the object that lacks it, and an
    // end frame before the start frame at /time, since the fault lies between the two values.
    const char* errorPath;
    const char* reason; // a part of the message
};

// Many values sit just past a limit. Three vertices allow the indices 0 to 2, so 3 is refused; the
// map has one vertex, so 1 is; 4294967296 is one more than 32 bits hold. 1e300 fits a double but
// not a float, which ends near 3.4e38. A parent has to come earlier in the list, so node 1 may not
// name 1. "/objects/-" appends, and its error is at /objects/1 because the base has one object.
const Case kCases[] = {
    {"wrong format", "/format", R"("other")", "/format", "expected \"workbench-scene\""},
    {"newer version", "/version", "2", "/version", "outside"},
    {"fps zero", "/time/fps", "0", "/time/fps", "outside"},
    {"range backwards", "/time/end_frame", "-1", "/time", "ends before"},
    {"vertex index out of range", "/objects/0/faces/0/v/1", "3", "/objects/0/faces/0/v/1", "out of range"},
    {"negative vertex index", "/objects/0/faces/0/v/2", "-1", "/objects/0/faces/0/v/2", "out of range"},
    {"fractional index", "/objects/0/faces/0/v/0", "0.5", "/objects/0/faces/0/v/0", "whole number"},
    {"face with two corners", "/objects/0/faces/0/v", "[0, 1]", "/objects/0/faces/0/v",
     "expected 3 elements"},
    {"vertex as text", "/objects/0/vertices/1/0", R"("1")", "/objects/0/vertices/1/0", "expected a number"},
    {"huge coordinate", "/objects/0/vertices/1/0", "1e300", "/objects/0/vertices/1/0", "float range"},
    {"negative material id", "/objects/0/faces/0/material", "-1", "/objects/0/faces/0/material", "outside"},
    {"smoothing past 32 bits", "/objects/0/faces/0/smoothing", "4294967296", "/objects/0/faces/0/smoothing",
     "outside"},
    {"map channel out of range", "/objects/0/maps/0/channel", "100", "/objects/0/maps/0/channel", "outside"},
    {"map faces short", "/objects/0/maps/0/faces", "[]", "/objects/0/maps/0/faces", "one face per mesh face"},
    {"map index out of range", "/objects/0/maps/0/faces/0/2", "1", "/objects/0/maps/0/faces/0/2",
     "out of range"},
    {"faces not an array", "/objects/0/faces", "{}", "/objects/0/faces", "expected an array"},
    {"missing vertices", "/objects/0/vertices", "<remove>", "/objects/0", "missing member \"vertices\""},
    {"unknown member", "/objects/0/colour", "1", "/objects/0/colour", "unknown member"},
    {"unknown object id", "/nodes/1/object", R"("nothing")", "/nodes/1/object", "no object with id"},
    {"unknown material", "/materials/1/materials/0", R"("x")", "/materials/1/materials/0", "no material"},
    {"material cycle", "/materials/1/materials/1", R"("multi")", "/materials/1", "contains itself"},
    {"duplicate id", "/materials/1/id", R"("m")", "/materials/1/id", "used twice"},
    {"parent out of range", "/nodes/1/parent", "5", "/nodes/1/parent", "out of range"},
    {"parent after child", "/nodes/1/parent", "1", "/nodes/1/parent", "out of range"},
    {"bone missing", "/modifiers/0/bones/0", R"("nobody")", "/modifiers/0/bones/0", "no node named"},
    {"bone index out of range", "/modifiers/0/weights/0/0/0", "1", "/modifiers/0/weights/0/0/0",
     "out of range"},
    {"negative weight", "/modifiers/0/weights/0/0/1", "-0.5", "/modifiers/0/weights/0/0/1", "outside"},
    {"stack of itself", "/objects/-",
     R"({"id": "loop", "kind": "modified", "base": "loop", "modifiers": []})", "/objects/1/base",
     "its own base"},
    {"unknown modifier", "/nodes/2/object/modifiers/0", R"("none")", "/nodes/2/object/modifiers/0",
     "no modifier"},
    {"zero rotation", "/nodes/0/rotation", "[0,0,0,0]", "/nodes/0/rotation", "no length"},
    {"key without time", "/nodes/1/keys/position/0/tick", "<remove>", "/nodes/1/keys/position/0", "either"},
    {"tick out of range", "/nodes/1/keys/position/0/tick", "2147483647", "/nodes/1/keys/position/0/tick",
     "outside"},
    {"self target", "/nodes/0/target", R"("b")", "/nodes/0/target", "itself"},
    {"unknown tiling flag", "/textures/0/uv/tiling_flags/0", R"("x_wrap")", "/textures/0/uv/tiling_flags/0",
     "unknown value"},
    {"bad base64", "/plugins",
     R"([{"class_id": [1, 2], "super_class": 3072, "chunks": [{"id": 1, "data": "abc"}]}])",
     "/plugins/0/chunks/0/data", "base64"},
    {"root slot of the host", "/root", R"({"references": [{"slot": 2, "material": "m"}]})",
     "/root/references/0/slot", "outside"},
    {"user property key with =", "/nodes/0/user_properties", R"({"a=b": 1})", "/nodes/0/user_properties/a=b",
     "must not"},
    {"opacity above one", "/materials/0/opacity", "1.5", "/materials/0/opacity", "outside"},
    {"not a number", "/objects/0/vertices/2/1", "<nan>", "/objects/0/vertices/2/1", "not finite"},
    {"infinite", "/nodes/1/keys/position/0/value/0", "<inf>", "/nodes/1/keys/position/0/value/0",
     "not finite"},
    {"negative range", "/time/start_frame", "-2000000000", "/time/start_frame", "out of the time range"},
};

TEST(MalformedDocuments, AreRejectedNamingTheirPlace) {
    // The base itself is sound.
    ASSERT_NO_THROW(readScene(baseDocument(), "base.json"));
    // A case that loads is recorded as a failure and the loop goes on, so one run reports each
    // failing case under its own trace.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        json doc = baseDocument();
        // Indexing with a pointer creates the last member when it is missing, which is how cases
        // add "/root", "/plugins" or a rotation the base does not have. Removal goes through the
        // parent by key, so "<remove>" suits members of objects and not elements of arrays.
        const json::json_pointer ptr(c.pointer);
        if (std::string(c.value) == "<remove>")
            doc[ptr.parent_pointer()].erase(ptr.back());
        else if (std::string(c.value) == "<nan>")
            doc[ptr] = std::nan("");
        else if (std::string(c.value) == "<inf>")
            doc[ptr] = HUGE_VAL;
        else
            doc[ptr] = json::parse(c.value);
        try {
            readScene(doc, "case.json");
            ADD_FAILURE() << "loaded";
        } catch (const DocumentError& e) {
            EXPECT_EQ(e.file(), "case.json");
            // The place has to match exactly, while the reason need only contain the given part.
            EXPECT_EQ(e.path(), c.errorPath) << e.what();
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
        }
    }
}

// Everything a loaded scene is asked by exporters, at the ends of its range.
void exercise(Scene& scene) {
    // The results are dropped: what counts is that the calls return. Nodes without a skin are
    // asked as well, since damage may have changed which nodes have one.
    for (TimeValue t : {scene.animationRange().Start(), scene.animationRange().End()})
        for (SceneNode* n : scene.nodes()) {
            n->GetObjectTM(t);
            evaluateSkinnedVertices(n, t);
        }
}

// Replaces one random value of the document by a random other value, or removes it.
void mutate(json& doc, std::mt19937& rng) {
    std::vector<json::json_pointer> all;
    // A std::function, because the lambda has to call itself by name. It lists a value before its
    // children, so the root is entry 0.
    std::function<void(const json&, const json::json_pointer&)> collect = [&](const json& j,
                                                                              const json::json_pointer& p) {
        all.push_back(p);
        if (j.is_object())
            for (auto it = j.begin(); it != j.end(); ++it)
                collect(*it, p / it.key());
        else if (j.is_array())
            for (size_t i = 0; i < j.size(); ++i)
                collect(j[i], p / i);
    };
    collect(doc, json::json_pointer());
    // Starts at 1 to leave out the root, so the document must hold at least one value below it.
    // Containers are listed as well as their contents, so one hit can replace a whole subtree.
    const json::json_pointer target = all[std::uniform_int_distribution<size_t>(1, all.size() - 1)(rng)];
    // A mix of JSON types and awkward numbers: 65536 is one past 16 bits, 2147483647 is the
    // largest signed 32-bit value, and 4294967296.0 is a whole number stored as a double. The
    // short arrays have the lengths of a point and of a rotation.
    static const json replacements[] = {nullptr,
                                        -1,
                                        0,
                                        1,
                                        2,
                                        3,
                                        1e30,
                                        -1e30,
                                        0.5,
                                        4294967296.0,
                                        65536,
                                        2147483647,
                                        "",
                                        "x",
                                        true,
                                        json::array(),
                                        json::object(),
                                        json::array({0, 0, 0}),
                                        json::array({0, 0, 0, 0})};
    // About one hit in six removes the value.
    if (std::uniform_int_distribution<int>(0, 5)(rng) == 0 && !target.empty()) {
        // Erasing an array element moves the later ones down by one, so references by index
        // elsewhere in the document may then name another element or none.
        json& parent = doc[target.parent_pointer()];
        if (parent.is_object())
            parent.erase(target.back());
        else
            parent.erase(parent.begin() + static_cast<long>(std::stoul(target.back())));
        return;
    }
    doc[target] = replacements[std::uniform_int_distribution<size_t>(0, std::size(replacements) - 1)(rng)];
}

TEST(MalformedDocuments, RandomDamageThrowsOrLoads) {
    for (const char* file : {SAMPLES_DIR "/courtyard.json", TEST_DATA_DIR "/scenes/everything.json"}) {
        SCOPED_TRACE(file);
        std::ifstream in(file);
        const json sample = json::parse(in);
        // The fixed seed, set anew for each file, makes a failure repeatable with the same
        // standard library and keeps the damage to one file independent of the other.
        std::mt19937 rng(20261222);
        int rejected = 0;
        for (int i = 0; i < 1000; ++i) {
            json doc = sample;
            const int hits = 1 + std::uniform_int_distribution<int>(0, 2)(rng);
            // The values are collected again for each hit, so a later one may land inside what an
            // earlier one put there.
            for (int h = 0; h < hits; ++h)
                mutate(doc, rng);
            try {
                // Saving and evaluating stay inside the try block: a DocumentError from them
                // counts as a rejection too.
                std::unique_ptr<Scene> s = readScene(doc, "damaged.json");
                writeScene(*s);
                exercise(*s);
            } catch (const DocumentError&) {
                ++rejected;
            }
        }
        // Guards against a reader that accepts whatever it is given, with which the loop alone
        // could pass.
        EXPECT_GT(rejected, 0);
    }
}

} // namespace
