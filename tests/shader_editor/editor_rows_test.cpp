// The editor's rows against a parameter set laid out as a compiled program's: which constants get
// which row, what a committed change writes into the set, what is stored in the pass, and the
// artist's row conversions. No render system: the set is built from constant definitions.

#include <gtest/gtest.h>

#include <algorithm>

#include <OGRE/OgreGpuProgramParams.h>
#include <OGRE/OgreVector.h>

#include "viewport/shader_editor/auto_constants.h"
#include "viewport/shader_editor/editor_rows.h"

namespace {

using namespace shader_editor;
using Ogre::GpuConstantType;
using Ogre::GpuProgramParameters;

// Gives the position of a name in the drop-down, which is what an automatic row keeps as its
// selection. The position equals the engine's type number, as the last test checks. An unknown
// name gives the size of the list, which is no valid type.
int autoType(const std::string& name) {
    const auto& names = autoConstantNames();
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
}

// A program's constants: a float4, a float, a float3, a matrix, a float2, an array of three
// float4, an int4 and a sampler.
class EditorRows : public ::testing::Test {
protected:
    // Floats and ints have separate buffers, so each keeps its own running index. The colour takes
    // floats 0 to 3, the scale 4, the offset 5 to 7 and the transform 8 to 23, while the counts
    // take ints 0 to 3.
    void SetUp() override {
        auto named = std::make_shared<Ogre::GpuNamedConstants>();
        size_t floats = 0, ints = 0;
        auto add = [&](const std::string& name, GpuConstantType type, size_t arraySize = 1) {
            Ogre::GpuConstantDefinition def;
            def.constType = type;
            // The false asks for sizes without padding to four, so a float3 takes three places and
            // the next constant follows directly.
            def.elementSize = Ogre::GpuConstantDefinition::getElementSize(type, false);
            def.arraySize = arraySize;
            size_t& next = def.isFloat() ? floats : ints;
            def.physicalIndex = next;
            def.logicalIndex = next;
            next += def.elementSize * arraySize;
            named->map[name] = def;
        };
        add("colour", Ogre::GCT_FLOAT4);
        add("scale", Ogre::GCT_FLOAT1);
        add("offset", Ogre::GCT_FLOAT3);
        add("transform", Ogre::GCT_MATRIX_4X4);
        add("pair", Ogre::GCT_FLOAT2);
        add("weights", Ogre::GCT_FLOAT4, 3);
        add("counts", Ogre::GCT_INT4);
        add("diffuseMap", Ogre::GCT_SAMPLER2D);
        // The sizes must be filled in before the set receives the definitions, because it makes
        // room for its values from them.
        named->floatBufferSize = floats;
        named->intBufferSize = ints;
        named_ = named;
        set_ = std::make_shared<GpuProgramParameters>();
        set_->_setNamedConstants(named_);
    }
    std::vector<PropertyRow> rows() {
        // Starts as true so that the listing has to clear it itself.
        bool failed = true;
        std::vector<PropertyRow> r = parameterRows(*named_, set_.get(), failed);
        EXPECT_FALSE(failed);
        return r;
    }
    // The name must be among the rows. The reference is good only until rows are added or removed,
    // since it points into the vector.
    PropertyRow& row(std::vector<PropertyRow>& rs, const std::string& name) {
        return *std::find_if(rs.begin(), rs.end(), [&](const PropertyRow& r) { return r.name == name; });
    }
    // Looks straight into the set's float buffer, past the rows, so that the tests see what was
    // really written. It suits float constants only; the next method does the same for ints.
    const float* floats(const std::string& name) {
        return set_->getFloatPointer(set_->_findNamedConstantDefinition(name)->physicalIndex);
    }
    const int* ints(const std::string& name) {
        return set_->getIntPointer(set_->_findNamedConstantDefinition(name)->physicalIndex);
    }

    Ogre::GpuNamedConstantsPtr named_;
    Ogre::GpuProgramParametersSharedPtr set_;
};

TEST_F(EditorRows, EachConstantGetsTheRowOfItsTypeWithTheSetsValues) {
    set_->setNamedConstant("colour", Ogre::Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    set_->setNamedAutoConstantReal("scale", GpuProgramParameters::ACT_TIME_0_X, 2.5f);
    set_->setNamedAutoConstant("transform", GpuProgramParameters::ACT_WORLDVIEWPROJ_MATRIX);
    const int counts[4] = {1, 2, 3, 4};
    // One group of four ints.
    set_->setNamedConstant("counts", counts, 1, 4);

    std::vector<PropertyRow> rs = rows();
    ASSERT_EQ(rs.size(), 8u); // in name order, as the engine lists them
    // A constant that is bound to an automatic value gets the automatic row whatever its type, as
    // the float and the matrix show. The float2 and the array have no editable form.
    const struct {
        const char* name;
        RowForm form;
        int icon;
    } expected[] = {
        {"colour", RowForm::float4, kIconVector},
        {"counts", RowForm::integer, kIconVector},
        {"diffuseMap", RowForm::text, 0},
        {"offset", RowForm::float3, kIconFloat3},
        {"pair", RowForm::unsupported, 0},
        {"scale", RowForm::autoConstant, kIconAuto},
        {"transform", RowForm::autoConstant, kIconAuto},
        {"weights", RowForm::unsupported, 0},
    };
    for (size_t i = 0; i < rs.size(); ++i) {
        EXPECT_EQ(rs[i].name, expected[i].name);
        EXPECT_EQ(rowForm(rs[i]), expected[i].form) << rs[i].name;
        EXPECT_EQ(rs[i].icon, expected[i].icon) << rs[i].name;
    }
    EXPECT_EQ(row(rs, "pair").text, "type not implemented");
    EXPECT_FALSE(row(rs, "weights").enabled);
    // The literals are floats widened to double, just like the values read from the set, so they
    // compare equal; a plain 0.1 would not.
    EXPECT_EQ(row(rs, "colour").values, (std::vector<double>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(row(rs, "counts").values, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(row(rs, "scale").selected, autoType("TIME_0_X"));
    EXPECT_DOUBLE_EQ(row(rs, "scale").extra, 2.5);
    EXPECT_EQ(row(rs, "transform").choices[static_cast<size_t>(row(rs, "transform").selected)],
              "WORLDVIEWPROJ_MATRIX");
}

TEST_F(EditorRows, ASetThatDoesNotMatchTheProgramStopsTheListing) {
    // This set was never given the named constants, so the values of the program cannot be looked
    // up in it. A missing set has to end the same way, with no rows and the flag raised.
    auto other = std::make_shared<GpuProgramParameters>();
    bool failed = false;
    EXPECT_TRUE(parameterRows(*named_, other.get(), failed).empty());
    EXPECT_TRUE(failed);
    failed = false;
    EXPECT_TRUE(parameterRows(*named_, nullptr, failed).empty());
    EXPECT_TRUE(failed);
}

TEST_F(EditorRows, ApplyingRewritesTheWholeSetFromTheRows) {
    set_->setNamedConstant("offset", Ogre::Vector3(7, 8, 9));
    // Bound before the rows are listed, so that the transform gets an automatic row whose
    // selection can be changed below.
    set_->setNamedAutoConstant("transform", GpuProgramParameters::ACT_WORLD_MATRIX);
    std::vector<PropertyRow> rs = rows();
    row(rs, "colour").values = {0.5, 0.25, 1.0, 1.0};
    // Ints are cut towards zero, not rounded: 2.9 gives 2, -2.9 gives -2 and 0.5 gives 0.
    row(rs, "counts").values = {2.9, -2.9, 0.5, 7};
    // Rows the program no longer has, and rows that hold no value, are left out.
    rs.erase(std::remove_if(rs.begin(), rs.end(), [](const PropertyRow& r) { return r.name == "offset"; }),
             rs.end());
    // No constant has this name, and applying has to pass over the row without an error.
    PropertyRow stale;
    stale.name = "renamed";
    stale.tag = kRealTag;
    stale.values = {1};
    rs.push_back(stale);
    row(rs, "transform").selected = autoType("VIEWPROJ_MATRIX");

    applyRows(rs, *set_);
    EXPECT_EQ(std::vector<float>(floats("colour"), floats("colour") + 4),
              (std::vector<float>{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(std::vector<int>(ints("counts"), ints("counts") + 4), (std::vector<int>{2, -2, 0, 7}));
    // The constant without a row loses its value.
    EXPECT_EQ(std::vector<float>(floats("offset"), floats("offset") + 3), (std::vector<float>{0, 0, 0}));
    // A single entry shows that the old world matrix binding was cleared, not joined by the new
    // one.
    ASSERT_EQ(set_->getAutoConstantList().size(), 1u);
    EXPECT_EQ(set_->getAutoConstantList()[0].paramType, GpuProgramParameters::ACT_VIEWPROJ_MATRIX);
    EXPECT_EQ(set_->getAutoConstantList()[0].physicalIndex,
              set_->_findNamedConstantDefinition("transform")->physicalIndex);

    // A real datum goes in as a real.
    PropertyRow& scale = row(rs, "scale");
    // A converted row starts at the first type with a datum of 0, whatever value it held before.
    scale = toAutoConstant(scale);
    EXPECT_EQ(scale.selected, 0);
    EXPECT_EQ(scale.extra, 0);
    scale.selected = autoType("SINTIME_0_X");
    scale.extra = 4.5;
    applyRows(rs, *set_);
    // The transform is still bound too, so the entry is searched for by its type. Its datum has to
    // arrive in the float member: the engine's entry keeps an int and a float in the same storage,
    // so writing 4.5 as an int would read back as something else.
    const auto& bound = set_->getAutoConstantList();
    const auto sine = std::find_if(bound.begin(), bound.end(), [](const auto& e) {
        return e.paramType == GpuProgramParameters::ACT_SINTIME_0_X;
    });
    ASSERT_NE(sine, bound.end());
    EXPECT_FLOAT_EQ(sine->fData, 4.5f);
}

TEST_F(EditorRows, StoredRowsKeepTheArtistsValues) {
    std::vector<PropertyRow> rs = rows();
    // Stored values are not cut to whole numbers as applied ones are, so 2.9 must come back as
    // 2.9. The integer row is therefore stored as a float4.
    row(rs, "counts").values = {2.9, -2.9, 0, 1};
    row(rs, "scale").values = {0.75};
    row(rs, "transform") = autoConstantRow("transform", autoType("TIME_0_X"), 3.5);
    gesso::IPassPrograms::ParameterList list;
    // An entry from an earlier store, which has to be gone afterwards.
    list.push_back(std::make_unique<gesso::ProgramParameter>(gesso::ProgramParameterKind::float2));
    storeRows(rs, list);

    // Text and unsupported rows store nothing; the old list is gone.
    ASSERT_EQ(list.size(), 5u);
    const struct {
        const char* name;
        gesso::ProgramParameterKind kind;
    } expected[] = {{"colour", gesso::ProgramParameterKind::float4},
                    {"counts", gesso::ProgramParameterKind::float4},
                    {"offset", gesso::ProgramParameterKind::float3},
                    {"scale", gesso::ProgramParameterKind::float1},
                    {"transform", gesso::ProgramParameterKind::autoConstant}};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->name(), expected[i].name);
        EXPECT_EQ(list[i]->kind(), expected[i].kind) << expected[i].name;
    }
    EXPECT_FLOAT_EQ(list[1]->values()[0], 2.9f);
    EXPECT_FLOAT_EQ(list[1]->values()[1], -2.9f);
    EXPECT_FLOAT_EQ(list[3]->values()[0], 0.75f);
    EXPECT_EQ(list[4]->autoType(), autoType("TIME_0_X"));
    // The datum of a time type is real, so it goes into the float field and the int field stays 0.
    EXPECT_FLOAT_EQ(list[4]->autoExtraFloat(), 3.5f);
    EXPECT_EQ(list[4]->autoExtraInt(), 0);
}

TEST_F(EditorRows, ColourRowsScaleBothWaysAndKeepWhatTheyCameFrom) {
    std::vector<PropertyRow> rs = rows();
    PropertyRow& colour = row(rs, "colour");
    // Colour rows show 0 to 255. The values are limited to 0 to 1 and multiplied by 255 without
    // rounding: 1.5 and 2.0 both give 255, 0.5 gives 127.5 and 0.2 gives 51.
    colour.values = {1.5, 0.5, 0.2, 2.0};
    ASSERT_TRUE(toggleColour(colour));
    EXPECT_EQ(rowForm(colour), RowForm::colour);
    ASSERT_EQ(colour.values.size(), 4u);
    EXPECT_DOUBLE_EQ(colour.values[0], 255);
    EXPECT_DOUBLE_EQ(colour.values[1], 127.5);
    EXPECT_DOUBLE_EQ(colour.values[2], 51);
    EXPECT_DOUBLE_EQ(colour.values[3], 255);

    // A colour row applies and stores what it shows, on the 0 to 1 scale.
    applyRows(rs, *set_);
    // The row shows 127.5 at this point, and 127.5 / 255 is 0.5.
    EXPECT_FLOAT_EQ(floats("colour")[1], 0.5f);
    gesso::IPassPrograms::ParameterList list;
    storeRows(rs, list);
    EXPECT_FLOAT_EQ(list[0]->values()[2], 0.2f);

    ASSERT_TRUE(toggleColour(colour));
    EXPECT_EQ(rowForm(colour), RowForm::float4); // still a real row, not an integer one
    EXPECT_DOUBLE_EQ(colour.values[1], 0.5);
    // A row of three values cannot become a colour, and the call says so by returning false.
    EXPECT_FALSE(toggleColour(row(rs, "offset")));
    PropertyRow& counts = row(rs, "counts");
    // Toggled there and back, the row has to remember that it held integers; its four numbers
    // alone would not tell it from a float4.
    ASSERT_TRUE(toggleColour(counts));
    ASSERT_TRUE(toggleColour(counts));
    EXPECT_EQ(rowForm(counts), RowForm::integer);
}

TEST(AutoConstants, TheDropDownIsTheEnginesTypeOrder) {
    const auto& names = autoConstantNames();
    // The list needs one name for each engine type, in the same order, because the selected
    // position is used directly as the type number.
    ASSERT_EQ(names.size(), GpuProgramParameters::getNumAutoConstantDefinitions());
    EXPECT_EQ(names[GpuProgramParameters::ACT_WORLD_MATRIX], "WORLD_MATRIX");
    EXPECT_EQ(names[GpuProgramParameters::ACT_WORLDVIEWPROJ_MATRIX], "WORLDVIEWPROJ_MATRIX");
    EXPECT_EQ(names[GpuProgramParameters::ACT_NEAR_CLIP_DISTANCE], "NEAR_CLIP_DISTANCE");
    EXPECT_TRUE(autoConstantDatumIsReal(GpuProgramParameters::ACT_TIME));
    EXPECT_TRUE(autoConstantDatumIsReal(GpuProgramParameters::ACT_TIME_0_2PI_PACKED));
    EXPECT_FALSE(autoConstantDatumIsReal(GpuProgramParameters::ACT_LIGHT_DIFFUSE_COLOUR));
    EXPECT_FALSE(autoConstantDatumIsReal(GpuProgramParameters::ACT_WORLD_MATRIX));
    // Numbers just outside the list at both ends have to give false instead of being looked up.
    EXPECT_FALSE(autoConstantDatumIsReal(-1));
    EXPECT_FALSE(autoConstantDatumIsReal(static_cast<int>(names.size())));
}

} // namespace
