/*
 * Checks a parameter block against its descriptor table and its owner. holderBlock() defines the
 * table, Holder's constructor has blocks built from it, and the tests then write through
 * SetValue() and read both the stored values and the change messages Holder collects. The table
 * has to exist before a Holder is made, which the fixture sees to. The last test feeds faulty
 * tables to the descriptor and reads its list of problems.
 */
#include <gtest/gtest.h>

#include "host/plugin/class_desc.h"
#include "host/plugin/paramblock.h"
#include "host/scene/material.h"

namespace {

enum { pb_count, pb_scale, pb_on, pb_colour, pb_name, pb_files, pb_mtl, pb_own_mtl };

// The smallest descriptor a block table can hang on. Its class and superclass ids repeat Holder's,
// and Create() returns null because the tests construct Holder themselves.
struct TestClassDesc : ClassDesc2 {
    int IsPublic() override { return 0; }
    void* Create(bool) override { return nullptr; }
    std::string ClassName() override { return "Holder"; }
    SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
    Class_ID ClassID() override { return Class_ID(0x11, 0x22); }
    std::string Category() override { return {}; }
    std::string InternalName() override { return "holder"; }
    HINSTANCE HInstance() override { return ModuleHandleOf(reinterpret_cast<const void*>(&ModuleHandleOf)); }
};

TestClassDesc& holderDesc() {
    static TestClassDesc cd;
    return cd;
}

// The static is built on the first call, and building it is what adds the table to holderDesc(),
// as GetParamBlockDescByID(0) later shows. The 1 after the flags is the owner's slot for the
// block, Holder::refs[1].
ParamBlockDesc2& holderBlock() {
    static ParamBlockDesc2 desc(
        0, "params", 0, &holderDesc(), P_AUTO_CONSTRUCT | P_AUTO_UI, 1, {{0, 101, 4}},
        {ParamDef(pb_count, "count", TYPE_INT).def(500).range(0, 1000).spinner(1491, 1497, 10),
         ParamDef(pb_scale, "scale", TYPE_FLOAT).def(20.0f).range(0, 100).spinner(1511, 1512, 0.1f),
         ParamDef(pb_on, "on", TYPE_BOOL).def(true).checkBox(1498),
         ParamDef(pb_colour, "colour", TYPE_COLOR).def(Color(0.7f, 0.7f, 0.7f)).swatch(1007),
         ParamDef(pb_name, "name", TYPE_STRING),
         ParamDef(pb_files, "files", TYPE_STRING_TAB).tabSize(5).listBox(1032),
         ParamDef(pb_mtl, "mtl", TYPE_MTL).mtlButton(1503),
         ParamDef(pb_own_mtl, "own mtl", TYPE_MTL).ownersRef(0).mtlButton(1504)});
    return desc;
}

// An owner with slot 0 for a material and slot 1 for its block; it records change messages.
class Holder : public ReferenceMaker {
public:
    Holder() { blocks = CreateParamBlocks(&holderDesc(), this); }
    // Runs before the members go, while the block still exists and SetReference() still resolves
    // to Holder; in the base destructor it would not.
    ~Holder() override { DeleteAllRefs(); }
    Class_ID ClassID() const override { return Class_ID(0x11, 0x22); }
    SClass_ID SuperClassID() const override { return REF_TARGET_CLASS_ID; }
    int NumRefs() override { return 2; }
    ReferenceTarget* GetReference(int i) override { return refs[i]; }
    RefResult NotifyRefChanged(const Interval&, ReferenceTarget* t, PartID&, RefMessage msg) override {
        // The filter leaves out changes of the material in slot 0, so the list holds just what
        // came through the block.
        if (msg == REFMSG_CHANGE && t == pblock())
            changes.push_back(pblock()->LastNotifyParamID());
        return RefResult::SUCCEED;
    }
    IParamBlock2* pblock() { return static_cast<IParamBlock2*>(refs[1]); }

    ReferenceTarget* refs[2] = {nullptr, nullptr};
    // Owns the blocks; refs[1] points at the same object without owning it.
    std::vector<std::unique_ptr<IParamBlock2>> blocks;
    std::vector<ParamID> changes;

protected:
    void SetReference(int i, ReferenceTarget* t) override { refs[i] = t; }
};

class PlainMtl : public Mtl {
public:
    Class_ID ClassID() const override { return Class_ID(0x99, 0); }
};

class ParamBlocks : public ::testing::Test {
protected:
    // Holder names just holderDesc(), so without this call a first Holder would find no table and
    // get no block.
    void SetUp() override { holderBlock(); }
};

TEST_F(ParamBlocks, AutoConstructedBlockHoldsTheDefaults) {
    Holder h;
    ASSERT_EQ(h.blocks.size(), 1u);
    IParamBlock2* pb = h.pblock();
    ASSERT_EQ(pb, h.blocks[0].get()) << "the block sits in the owner's slot its descriptor names";
    EXPECT_EQ(pb->GetOwner(), &h);
    EXPECT_EQ(pb->GetInt(pb_count), 500);
    EXPECT_FLOAT_EQ(pb->GetFloat(pb_scale), 20.0f);
    EXPECT_EQ(pb->GetInt(pb_on), 1);
    EXPECT_EQ(pb->GetColor(pb_colour), Color(0.7f, 0.7f, 0.7f));
    EXPECT_EQ(pb->GetStr(pb_name), "");
    EXPECT_EQ(pb->Count(pb_files), 5);
    EXPECT_EQ(pb->GetMtl(pb_mtl), nullptr);
    EXPECT_EQ(pb->GetParameterType(pb_files), TYPE_STRING_TAB);
    EXPECT_EQ(holderDesc().GetParamBlockDescByID(0), &holderBlock());
    EXPECT_EQ(holderBlock().NameToID("colour"), pb_colour);
}

TEST_F(ParamBlocks, SetValueClampsConvertsAndNotifiesTheOwner) {
    Holder h;
    IParamBlock2* pb = h.pblock();
    EXPECT_TRUE(pb->SetValue(pb_count, 0, 5000));
    EXPECT_EQ(pb->GetInt(pb_count), 1000) << "clamped into the range";
    EXPECT_TRUE(pb->SetValue(pb_count, 0, 12.6f));
    EXPECT_EQ(pb->GetInt(pb_count), 13) << "a float rounds for an int parameter";
    EXPECT_TRUE(pb->SetValue(pb_scale, 0, -3));
    EXPECT_FLOAT_EQ(pb->GetFloat(pb_scale), 0.0f);
    EXPECT_TRUE(pb->SetValue(pb_on, 0, 7));
    EXPECT_EQ(pb->GetInt(pb_on), 1);
    EXPECT_TRUE(pb->SetValue(pb_files, 0, "b.png", 4));
    EXPECT_EQ(pb->GetStr(pb_files, 0, 4), "b.png");
    // One entry per accepted write, in order. pb_on is listed although it was already 1, so a
    // write that leaves the value as it was still notifies.
    EXPECT_EQ(h.changes, (std::vector<ParamID>{pb_count, pb_count, pb_scale, pb_on, pb_files}));

    // Refused writes change nothing and send nothing.
    h.changes.clear();
    // Refused in turn for an unknown id, a number given to a string, index 5 in a table of five,
    // and a colour given to an integer.
    EXPECT_FALSE(pb->SetValue(77, 0, 1));
    EXPECT_FALSE(pb->SetValue(pb_name, 0, 1));
    EXPECT_FALSE(pb->SetValue(pb_files, 0, "x", 5));
    EXPECT_FALSE(pb->SetValue(pb_count, 0, Color(1, 1, 1)));
    EXPECT_TRUE(h.changes.empty());
}

TEST_F(ParamBlocks, ReferenceParametersUseTheBlockOrTheOwnersSlot) {
    Holder h;
    IParamBlock2* pb = h.pblock();
    PlainMtl a, b;
    EXPECT_TRUE(pb->SetValue(pb_mtl, 0, static_cast<Mtl*>(&a)));
    EXPECT_TRUE(pb->SetValue(pb_own_mtl, 0, static_cast<Mtl*>(&b)));
    EXPECT_EQ(pb->GetMtl(pb_mtl), &a);
    EXPECT_EQ(pb->GetReference(0), &a);
    EXPECT_EQ(h.refs[0], &b) << "an owner's-reference parameter is the owner's slot";
    EXPECT_EQ(pb->GetMtl(pb_own_mtl), &b);
    EXPECT_FALSE(pb->SetValue(pb_mtl, 0, static_cast<Texmap*>(nullptr))) << "a texture map is no material";

    // A change of the referenced material reaches the owner through the block.
    h.changes.clear();
    // The message goes from the material to the block and from there to Holder, which sees the
    // block as the sender and adds one entry.
    a.NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    EXPECT_EQ(h.changes.size(), 1u);

    pb->ResetAll();
    EXPECT_EQ(pb->GetMtl(pb_mtl), nullptr);
    EXPECT_EQ(h.refs[0], &b) << "the owner resets its own references";
}

TEST_F(ParamBlocks, ResetAndTablesRestoreDefaults) {
    Holder h;
    IParamBlock2* pb = h.pblock();
    pb->SetValue(pb_count, 0, 3);
    pb->SetValue(pb_colour, 0, Color(1, 0, 0));
    EXPECT_TRUE(pb->Append(pb_files, std::string("c.png")));
    EXPECT_EQ(pb->Count(pb_files), 6);
    EXPECT_TRUE(pb->Delete(pb_files, 0, 2));
    EXPECT_EQ(pb->Count(pb_files), 4);
    // The table had five entries and c.png became index 5; with the first two gone it sits at 5 -
    // 2 = 3.
    EXPECT_EQ(pb->GetStr(pb_files, 0, 3), "c.png");
    // Four entries remain, so a delete of two from index 3 runs past the end and is refused.
    EXPECT_FALSE(pb->Delete(pb_files, 3, 2));
    EXPECT_FALSE(pb->Append(pb_name, std::string("x"))) << "not a table";
    h.changes.clear();
    pb->ResetAll();
    EXPECT_EQ(pb->GetInt(pb_count), 500);
    EXPECT_EQ(pb->GetColor(pb_colour), Color(0.7f, 0.7f, 0.7f));
    EXPECT_EQ(pb->Count(pb_files), 5);
    // ResetAll() sends a single message for the block, with -1 in place of a parameter id.
    EXPECT_EQ(h.changes, (std::vector<ParamID>{-1}));
}

TEST(ParamBlockDescriptors, InconsistentTablesAreReported) {
    struct Case {
        ParamDef def;
        const char* message;
    };
    const Case cases[] = {
        {ParamDef(1, "a", TYPE_INT).def("text"), "the default does not fit type integer"},
        {ParamDef(1, "a", TYPE_MTL).ownersRef(-1), "an owner's reference needs a reference type and a slot"},
        {ParamDef(1, "a", TYPE_INT).ownersRef(2), "an owner's reference needs a reference type and a slot"},
        {ParamDef(1, "a", TYPE_MTL_TAB), "tables of references are not supported"},
        {ParamDef(1, "a", TYPE_VALUE), "type value cannot be stored in a block"},
    };
    for (const Case& c : cases) {
        // A sound parameter stands before the faulty one, so the message must pick out the right
        // entry, and id 0 stays readable below.
        ParamBlockDesc2 d(3, "bad", 0, nullptr, 0, 0, {}, {ParamDef(0, "fine", TYPE_INT), c.def});
        ASSERT_EQ(d.Problems().size(), 1u) << c.message;
        EXPECT_EQ(d.Problems()[0],
                  std::string("parameter block \"bad\" (id 3), parameter \"a\" (id 1): ") + c.message);
        // A block of a faulty table is still safe to use.
        IParamBlock2 pb(&d, nullptr);
        EXPECT_EQ(pb.GetInt(0), 0);
        EXPECT_EQ(pb.GetReferenceTarget(1), nullptr);
    }
    ParamBlockDesc2 dup(3, "dup", 0, nullptr, 0, 0, {},
                        {ParamDef(1, "a", TYPE_INT), ParamDef(1, "b", TYPE_INT)});
    // The second use of the id is the one reported, so the message names b.
    ASSERT_EQ(dup.Problems().size(), 1u);
    EXPECT_EQ(dup.Problems()[0],
              "parameter block \"dup\" (id 3), parameter \"b\" (id 1): the id is used twice");
    EXPECT_TRUE(holderBlock().Problems().empty());
}

} // namespace
