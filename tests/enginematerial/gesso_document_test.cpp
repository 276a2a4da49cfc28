/*
 * Reads a sample document of engine materials into a scene through the loaded Gesso plug-in and
 * checks what the document reader and writer do with it. One test edits the scene, saves and
 * reloads it, and walks both object graphs side by side; the other damages a fresh copy of the
 * sample per case and checks the place and the reason given in the refusal. The plug-in's objects
 * need the library loaded by the base fixture, so the scenes are locals of the tests and are gone
 * before the loader is.
 */
#include <gmock/gmock.h>

#include <functional>
#include <set>

#include "enginematerial/gesso_support.h"
#include "support/read_file.h"
#include "workbench/document/scene_document.h"
#include "workbench/plugins/plugin_hooks.h"
#include "workbench/scene/scene.h"

namespace {

using namespace gesso;
using nlohmann::json;
using ::testing::HasSubstr;

const std::string kSample = std::string(SAMPLES_DIR) + "/engine_material.json";

// Returns the first material of that name in the scene's own order, or null; textures of the same
// name are passed over by the cast.
Mtl* findMaterial(workbench::Scene& scene, const std::string& name) {
    for (ReferenceTarget* t : scene.owned())
        if (auto* m = dynamic_cast<Mtl*>(t); m && m->GetName() == name)
            return m;
    return nullptr;
}

// Compares two graphs of engine-material objects setting by setting: class, name, every stored
// value of the block, every sub-object (recursively), the stored program parameters and the
// bitmap names.
void expectSameObjects(MtlBase* a, MtlBase* b, const std::string& where) {
    // Two nulls count as equal and end the walk here. A failed ASSERT leaves just this call, so
    // the caller goes on with the sibling slots.
    ASSERT_EQ(a == nullptr, b == nullptr) << where;
    if (!a)
        return;
    ASSERT_EQ(a->ClassID(), b->ClassID()) << where;
    EXPECT_EQ(a->GetName(), b->GetName()) << where;
    if (IParamBlock2* pa = a->GetParamBlock(0)) {
        IParamBlock2* pb = b->GetParamBlock(0);
        ASSERT_NE(pb, nullptr) << where;
        for (const ParamDef& def : pa->GetDesc()->paramdefs) {
            // Reference parameters hold pointers, which differ between two scenes even for equal
            // objects; what they point to is compared through the sub-materials and sub-texmaps
            // below.
            if (!def.IsReference()) {
                EXPECT_TRUE(*pa->StoredValues(def.ID) == *pb->StoredValues(def.ID))
                    << where << " " << def.int_name;
            }
        }
    }
    auto* ma = dynamic_cast<Mtl*>(a);
    if (ma) {
        auto* mb = dynamic_cast<Mtl*>(b);
        ASSERT_EQ(ma->NumSubMtls(), mb->NumSubMtls()) << where;
        for (int i = 0; i < ma->NumSubMtls(); ++i)
            expectSameObjects(ma->GetSubMtl(i), mb->GetSubMtl(i), where + "/mtl" + std::to_string(i));
    }
    ASSERT_EQ(a->NumSubTexmaps(), b->NumSubTexmaps()) << where;
    for (int i = 0; i < a->NumSubTexmaps(); ++i)
        expectSameObjects(a->GetSubTexmap(i), b->GetSubTexmap(i), where + "/map" + std::to_string(i));
    // A null interface on `a` skips the check; on `b` the interface is taken for granted, since
    // the class IDs were found equal above.
    if (auto* pa = static_cast<IPassPrograms*>(a->GetInterface(PASS_PROGRAMS_INTERFACE_ID))) {
        auto* pb = static_cast<IPassPrograms*>(b->GetInterface(PASS_PROGRAMS_INTERFACE_ID));
        for (ProgramSlot slot : {ProgramSlot::vertex, ProgramSlot::fragment}) {
            auto& la = pa->programParameters(slot);
            auto& lb = pb->programParameters(slot);
            ASSERT_EQ(la.size(), lb.size()) << where;
            for (size_t i = 0; i < la.size(); ++i)
                EXPECT_TRUE(*la[i] == *lb[i]) << where << " " << la[i]->name();
        }
    }
    if (auto* ta = static_cast<ITextureUnitBitmap*>(a->GetInterface(TEXTURE_UNIT_BITMAP_INTERFACE_ID))) {
        auto* tb = static_cast<ITextureUnitBitmap*>(b->GetInterface(TEXTURE_UNIT_BITMAP_INTERFACE_ID));
        EXPECT_EQ(ta->bitmapFileName(), tb->bitmapFileName()) << where;
    }
}

class GessoDocuments : public GessoTest {
protected:
    std::unique_ptr<workbench::Scene> read(const json& doc) {
        const workbench::PluginHooks hooks = workbench::pluginHooks([](const std::string&) {});
        return workbench::readScene(doc, "scene.json", &hooks);
    }
    json write(workbench::Scene& scene) {
        const workbench::PluginHooks hooks = workbench::pluginHooks();
        return workbench::writeScene(scene, &hooks);
    }
    // The failure message of reading `doc`.
    std::string refusal(const json& doc) {
        try {
            read(doc);
        } catch (const workbench::DocumentError& e) {
            return e.what();
        }
        // No exception means the document was read; this text holds neither a path nor a reason,
        // so the case fails and shows it.
        return "accepted";
    }
    // Parsed anew on each call, so an edit to one copy does not reach the next case.
    json sample() { return json::parse(readFile(kSample)); }
};

TEST_F(GessoDocuments, SampleComesBackSettingBySetting) {
    auto scene = read(sample());
    Mtl* glow = findMaterial(*scene, "Glow");
    ASSERT_NE(glow, nullptr);
    ASSERT_EQ(glow->ClassID(), GESSO_MATERIAL_CLASS_ID);
    Mtl* near = glow->GetSubMtl(1);
    ASSERT_NE(near, nullptr);
    ASSERT_EQ(near->ClassID(), GESSO_TECHNIQUE_CLASS_ID);
    Mtl* grain = near->GetSubMtl(1);
    ASSERT_NE(grain, nullptr);
    EXPECT_EQ(grain->GetParamBlock(0)->GetInt(pass_blendType), 3);
    ASSERT_NE(grain->GetSubTexmap(1), nullptr);
    EXPECT_EQ(bitmap(grain->GetSubTexmap(1)).bitmapFileName(), "grain.png");
    auto& fragment = programs(near->GetSubMtl(0)).programParameters(ProgramSlot::fragment);
    ASSERT_EQ(fragment.size(), 1u);
    EXPECT_EQ(fragment[0]->name(), "tint");

    // Edit a few settings, then save and load twice.
    grain->GetParamBlock(0)->SetValue(pass_depthBias, 0, 3);
    grain->GetSubTexmap(0)->GetParamBlock(0)->SetValue(tu_waveAmplitude, 0, 0.75f);
    // Written after the edits, so `first` holds depth bias 3 and amplitude 0.75 rather than the
    // sample's values.
    const json first = write(*scene);
    auto again = read(first);
    // `glow` still belongs to the edited scene, so the reloaded graph is measured against the
    // edited objects; the check after it shows that the edit itself survived.
    expectSameObjects(glow, findMaterial(*again, "Glow"), "Glow");
    EXPECT_EQ(findMaterial(*again, "Grain Pass")->GetParamBlock(0)->GetInt(pass_depthBias), 3);
    // A second save must give the same document, so nothing may drift from one round of saving and
    // loading to the next.
    EXPECT_EQ(write(*again), first);
}

struct BadCase {
    const char* what;
    std::function<void(json&)> edit;
    const char* path;
    const char* reason;
};

// Materials of the sample by index: 1 Tint Pass, 2 Grain Pass, 3 Near Technique, 4 Far Pass,
// 5 Far Technique, 6 Glow.
TEST_F(GessoDocuments, FaultyEngineMaterialsAreRefusedAtTheFaultyValue) {
    const BadCase cases[] = {
        {"value out of range",
         [](json& d) { d["materials"][6]["plugin"]["param_blocks"][0]["params"][1]["value"] = 200000; },
         "/materials/6/plugin/param_blocks/0/params/1/value", "out of range"},
        {"wrong type",
         [](json& d) { d["materials"][2]["plugin"]["param_blocks"][0]["params"][0]["value"] = "modulate"; },
         "/materials/2/plugin/param_blocks/0/params/0/value", "expected integer"},
        {"missing reference", [](json& d) { d["materials"][3]["references"][1]["material"] = "Nope"; },
         "/materials/3/references/1/material", "no material with id \"Nope\""},
        {"technique holding its own material",
         [](json& d) {
             // Glow holds Near Technique, so this closes a loop: Glow, Near Technique, Glow. The
             // refusal names the object, not the reference that closed it.
             d["materials"][3]["references"].push_back({{"slot", 2}, {"material", "Glow"}});
         },
         "/materials/3", "contains itself"},
        {"material in a texture-unit slot",
         [](json& d) {
             d["materials"][2]["references"][0] = {{"slot", 0}, {"material", "Far Pass"}};
         },
         "/materials/2/references/0/material", "does not take a material"},
        {"texture map in a technique slot",
         [](json& d) {
             d["materials"][6]["references"][2] = {{"slot", 2}, {"texture", "Grain Unit"}};
         },
         "/materials/6/references/2/texture", "does not take a texture map"},
        {"slot of the parameter block",
         [](json& d) {
             // Far Technique has one reference in the sample, so the added one gets index 1, as in
             // the expected path. Slot 4 lies within the range [0, 4] and is refused for being the
             // parameter block's.
             d["materials"][5]["references"].push_back({{"slot", 4}, {"material", "Tint Pass"}});
         },
         "/materials/5/references/1/slot", "parameter block"},
        {"slot beyond the object's", [](json& d) { d["materials"][5]["references"][0]["slot"] = 9; },
         "/materials/5/references/0/slot", "outside [0, 4]"},
        {"texture unit holding itself",
         [](json& d) {
             d["textures"][0]["references"] = {{{"slot", 0}, {"texture", "Grain Unit"}}};
         },
         "/textures/0", "contains itself"},
        {"corrupt chunk", [](json& d) { d["materials"][1]["plugin"]["chunks"][2]["data"] = "AQ=="; },
         "/materials/1/plugin/chunks/2/data", "chunk 0x4802 at offset"},
    };
    for (const BadCase& c : cases) {
        json doc = sample();
        c.edit(doc);
        const std::string message = refusal(doc);
        // The colon after the path pins its end: a message for /materials/3/references/1 does not
        // pass for /materials/3.
        EXPECT_THAT(message, HasSubstr(std::string("scene.json: ") + c.path + ":")) << c.what;
        EXPECT_THAT(message, HasSubstr(c.reason)) << c.what;
    }
}

} // namespace
