/*
 * Checks the binary chunk form in which plug-in objects store their parameter block, bitmap name
 * and program parameters. A test edits an object, saves it to bytes, loads these into a fresh
 * object of the same class and compares the two. Two tests supply bytes of their own making: one
 * writes chunks by hand to test order and unknown ids, the other damages a length field and
 * expects an error that says where.
 */
#include <gmock/gmock.h>

#include "enginematerial/gesso_support.h"
#include "host/plugin/plugin_object_io.h"

namespace {

using namespace gesso;
using ::testing::HasSubstr;

std::unique_ptr<ProgramParameter> parameter(ProgramParameterKind kind, const std::string& name) {
    auto p = std::make_unique<ProgramParameter>(kind);
    p->setName(name);
    return p;
}

class GessoChunks : public GessoTest {
protected:
    // A pass with edited values and stored parameters of every kind on both programs.
    Mtl* editedPass() {
        Mtl* p = pass();
        p->SetName("Pass A");
        IParamBlock2* b = p->GetParamBlock(0);
        b->SetValue(pass_blendType, 0, 2);
        b->SetValue(pass_fogColor, 0, Color(0.1f, 0.2f, 0.3f));
        b->SetValue(pass_vertexProgram, 0, "Sample/TintVP");
        b->SetValue(pass_vertexProgramOn, 0, true);
        // The list is held by reference, so these additions go straight into the pass's own vertex
        // list.
        auto& vertex = programs(p).programParameters(ProgramSlot::vertex);
        vertex.push_back(parameter(ProgramParameterKind::autoConstant, "worldViewProj"));
        vertex.back()->setAuto(8, 0, 0.0f);
        vertex.push_back(parameter(ProgramParameterKind::autoConstant, "time"));
        vertex.back()->setAuto(30, 0, 2.5f);
        auto& fragment = programs(p).programParameters(ProgramSlot::fragment);
        // A parameter takes as many leading values as its kind needs, for example 1, 2, 3 for
        // float3. The array must be as long as the largest kind, the 16 values of a 4x4 matrix.
        const float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        for (auto kind : {ProgramParameterKind::float1, ProgramParameterKind::float2,
                          ProgramParameterKind::float3, ProgramParameterKind::float4,
                          ProgramParameterKind::matrix3x4, ProgramParameterKind::matrix4x4}) {
            fragment.push_back(parameter(kind, "p" + std::to_string(static_cast<int>(kind))));
            fragment.back()->setValues(m, floatCount(kind));
        }
        return p;
    }

    // A failed ASSERT here leaves only this helper, and the calling test goes on. The size check
    // must come first, because the loop indexes both lists with the length of one.
    static void expectSameParameters(Mtl* a, Mtl* b) {
        for (ProgramSlot slot : {ProgramSlot::vertex, ProgramSlot::fragment}) {
            auto& la = programs(a).programParameters(slot);
            auto& lb = programs(b).programParameters(slot);
            ASSERT_EQ(la.size(), lb.size());
            // The entries are compared through their pointers; the pointers themselves always
            // differ between two passes.
            for (size_t i = 0; i < la.size(); ++i)
                EXPECT_TRUE(*la[i] == *lb[i]) << la[i]->name();
        }
    }
};

TEST_F(GessoChunks, PassRoundTripKeepsValuesAndStoredParameters) {
    Mtl* original = editedPass();
    std::string error;
    const std::vector<unsigned char> bytes = SavePluginObject(*original, &error);
    // An empty result is how a failed save shows itself, with the reason in the error text.
    ASSERT_FALSE(bytes.empty()) << error;

    Mtl* loaded = pass();
    ASSERT_TRUE(LoadPluginObject(*loaded, bytes, &error)) << error;
    EXPECT_EQ(loaded->GetName(), "Pass A");
    EXPECT_EQ(loaded->GetParamBlock(0)->GetInt(pass_blendType), 2);
    EXPECT_EQ(loaded->GetParamBlock(0)->GetColor(pass_fogColor), Color(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(loaded->GetParamBlock(0)->GetStr(pass_vertexProgram), "Sample/TintVP");
    expectSameParameters(original, loaded);
    auto& vertex = programs(loaded).programParameters(ProgramSlot::vertex);
    ASSERT_EQ(vertex.size(), 2u);
    EXPECT_EQ(vertex[0]->kind(), ProgramParameterKind::autoConstant);
    EXPECT_EQ(vertex[0]->autoType(), 8);
    EXPECT_FLOAT_EQ(vertex[1]->autoExtraFloat(), 2.5f); // type 30 keeps a float datum
}

// Every stored value of every block survives the chunk form, whatever class it belongs to.
TEST_F(GessoChunks, EveryBlockValueRoundTrips) {
    Mtl* m = material();
    // 777 differs from the default of 5000 for the fourth level, so a load that left the block
    // untouched would be noticed.
    m->GetParamBlock(0)->SetValue(mtl_lod1 + 3, 0, 777);
    m->GetParamBlock(0)->SetValue(mtl_on1 + 2, 0, false);
    m->GetParamBlock(0)->SetValue(mtl_techniquesAreLods, 0, true);
    m->GetParamBlock(0)->SetValue(mtl_transparentCastsShadows, 0, true);
    Mtl* t = technique();
    t->GetParamBlock(0)->SetValue(tech_on1 + 1, 0, false);
    Texmap* u = textureUnit();
    u->GetParamBlock(0)->SetValue(tu_waveType, 0, 3);
    u->GetParamBlock(0)->SetValue(tu_animLength, 0, 4.5f);
    // The last argument picks the entry, here the second one, so the empty first entry has to be
    // kept as well.
    u->GetParamBlock(0)->SetValue(tu_animTextures, 0, "frame2.png", 1);
    std::vector<std::pair<ReferenceMaker*, ReferenceMaker*>> pairs = {
        {m, material()}, {t, technique()}, {u, textureUnit()}, {editedPass(), pass()}};
    for (auto& [original, loaded] : pairs) {
        std::string error;
        ASSERT_TRUE(LoadPluginObject(*loaded, SavePluginObject(*original, &error), &error)) << error;
        IParamBlock2* a = original->GetParamBlock(0);
        IParamBlock2* b = loaded->GetParamBlock(0);
        for (const ParamDef& def : a->GetDesc()->paramdefs) {
            // Reference parameters point to other objects, so the comparison covers plain stored
            // values alone.
            if (!def.IsReference()) {
                EXPECT_TRUE(*a->StoredValues(def.ID) == *b->StoredValues(def.ID)) << def.int_name;
            }
        }
    }
}

TEST_F(GessoChunks, TextureUnitKeepsItsBitmapName) {
    Texmap* unit = textureUnit();
    // The name is held outside the parameter block, so the block comparison above can't cover it.
    // Backslashes and the space must come back unchanged.
    bitmap(unit).setBitmapFileName("C:\\maps\\brick wall.tga");
    unit->GetParamBlock(0)->SetValue(tu_addressMode, 0, 1);
    std::string error;
    const auto bytes = SavePluginObject(*unit, &error);
    Texmap* loaded = textureUnit();
    ASSERT_TRUE(LoadPluginObject(*loaded, bytes, &error)) << error;
    EXPECT_EQ(bitmap(loaded).bitmapFileName(), "C:\\maps\\brick wall.tga");
    EXPECT_EQ(loaded->GetParamBlock(0)->GetInt(tu_addressMode), 1);
}

TEST_F(GessoChunks, UnknownChunksAreSkippedInAnyOrder) {
    // A fragment list first, an unknown chunk, then the vertex list.
    ISave s;
    s.BeginChunk(0x2000);
    s.BeginChunk(0x4801);
    // This value selects the fragment list; the name and value chunks that follow belong to it
    // until another 0x4801 chunk selects a different list.
    s.WriteInt(0x4091);
    s.EndChunk();
    s.BeginChunk(0x4802);
    s.WriteCString("tint");
    s.EndChunk();
    s.BeginChunk(0x4005);
    for (float f : {1.0f, 0.5f, 0.25f, 1.0f})
        s.WriteFloat(f);
    s.EndChunk();
    s.BeginChunk(0x7777);
    // The unknown chunk has content, so the reader has to use its length to reach the next header.
    s.WriteInt(1);
    s.EndChunk();
    s.BeginChunk(0x4801);
    // Selects the vertex list and adds nothing to it, which is why that list is expected to be
    // empty at the end.
    s.WriteInt(0x4090);
    s.EndChunk();
    s.EndChunk();
    Mtl* p = pass();
    std::string error;
    ASSERT_TRUE(LoadPluginObject(*p, s.TakeBuffer(), &error)) << error;
    auto& fragment = programs(p).programParameters(ProgramSlot::fragment);
    ASSERT_EQ(fragment.size(), 1u);
    EXPECT_EQ(fragment[0]->name(), "tint");
    EXPECT_FLOAT_EQ(fragment[0]->values()[1], 0.5f);
    EXPECT_TRUE(programs(p).programParameters(ProgramSlot::vertex).empty());
}

TEST_F(GessoChunks, CorruptChunkIsRefusedNamingChunkAndOffset) {
    std::vector<unsigned char> bytes = SavePluginObject(*editedPass(), nullptr);
    // The float4 value chunk claims more bytes than its parent holds: find its header and grow
    // its length.
    bool grown = false;
    // A header is a two-byte id, low byte first, and a four-byte length that counts the header
    // too. Four floats give 6 + 16 = 22, so the match on 05 40 22 finds a float4 and not a float3,
    // which would be 18. The bound keeps the whole header inside the buffer.
    for (size_t i = 0; i + 6 <= bytes.size() && !grown; ++i)
        if (bytes[i] == 0x05 && bytes[i + 1] == 0x40 && bytes[i + 2] == 22) {
            bytes[i + 2] = 200;
            grown = true;
        }
    // If the layout changes and no header matches, the test stops here instead of loading
    // undamaged bytes.
    ASSERT_TRUE(grown);
    Mtl* loaded = pass();
    std::string error;
    EXPECT_FALSE(LoadPluginObject(*loaded, bytes, &error));
    // The message has to name the damaged chunk by its id, not just report a failure.
    EXPECT_THAT(error, HasSubstr("0x4005"));
    EXPECT_THAT(error, HasSubstr("offset"));
}

} // namespace
