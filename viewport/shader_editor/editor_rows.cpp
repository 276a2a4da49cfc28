/*
 * Turns a program's constants into grid rows and back. parameterRows reads the definitions and the
 * parameter set; applyRows writes rows into the set, and storeRows writes them into the pass's
 * list. What a row means is not held in a field: rowForm works it out from kind, enabled state,
 * tag and number of values, and both writers and toggleColour depend on its answer. The tag
 * therefore has to survive each conversion, since it alone tells an integer row from a float4 row.
 */
#include "viewport/shader_editor/editor_rows.h"

#include <algorithm>
#include <cstdint>

#include <OGRE/OgreException.h>
#include <OGRE/OgreMatrix4.h>
#include <OGRE/OgreVector.h>

#include "viewport/shader_editor/auto_constants.h"

namespace shader_editor {
namespace {

using Ogre::GpuConstantDefinition;
using Ogre::GpuProgramParameters;

// Array elements ("lights[0]") are aliases the engine adds for arrays already listed by name.
bool isArrayAlias(const std::string& name) {
    return name.find('[') != std::string::npos;
}

size_t componentCount(const GpuConstantDefinition& def) {
    // Counts numbers, not registers: false asks for sizes without padding to four, so a float3
    // gives 3 and an array of two float4 gives 4 × 2 = 8.
    return GpuConstantDefinition::getElementSize(def.constType, false) * def.arraySize;
}

std::string typeText(const GpuConstantDefinition& def) {
    if (def.isSampler())
        return "texture sampler";
    if (def.isDouble())
        return "double precision: not edited";
    if (def.isUnsignedInt())
        return "unsigned integer: not edited";
    if (def.isBool())
        return "boolean: not edited";
    return "not edited";
}

PropertyRow valuesRow(const std::string& name, std::vector<double> values, int icon, int tag) {
    PropertyRow row;
    row.kind = PropertyRowKind::Values;
    row.name = name;
    row.values = std::move(values);
    row.icon = icon;
    row.tag = tag;
    return row;
}

// A colour row's values as the row it came from holds them.
std::vector<double> colourBack(const PropertyRow& row) {
    std::vector<double> v = row.values;
    for (double& c : v)
        c /= 255.0;
    return v;
}

void applyValues(GpuProgramParameters& set, const std::string& name, const GpuConstantDefinition& def,
                 RowForm form, const std::vector<double>& v) {
    auto at = [&](size_t i) { return i < v.size() ? static_cast<Ogre::Real>(v[i]) : Ogre::Real(0); };
    switch (form) {
    case RowForm::integer: {
        int ints[4];
        for (size_t i = 0; i < 4; ++i)
            ints[i] = static_cast<int>(at(i)); // toward zero
        // A constant of fewer than four integers takes only its own.
        const size_t n = std::min<size_t>(4, componentCount(def));
        // One group of n integers: an int2 constant whose row holds 3, 7, 0, 0 passes n = 2, so
        // the two padding zeros do not spill into the next constant.
        set.setNamedConstant(name, ints, 1, n);
        break;
    }
    case RowForm::float1:
        set.setNamedConstant(name, at(0));
        break;
    case RowForm::float3:
        set.setNamedConstant(name, Ogre::Vector3(at(0), at(1), at(2)));
        break;
    case RowForm::float4:
        set.setNamedConstant(name, Ogre::Vector4(at(0), at(1), at(2), at(3)));
        break;
    case RowForm::matrix:
        set.setNamedConstant(name,
                             Ogre::Matrix4(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8),
                                           at(9), at(10), at(11), at(12), at(13), at(14), at(15)));
        break;
    default:
        break;
    }
}

} // namespace

RowForm rowForm(const PropertyRow& row) {
    switch (row.kind) {
    case PropertyRowKind::Heading:
        return RowForm::heading;
    case PropertyRowKind::Choice:
        return RowForm::autoConstant;
    case PropertyRowKind::Text:
        return RowForm::text;
    case PropertyRowKind::Colour:
        return RowForm::colour;
    case PropertyRowKind::Values:
        break;
    }
    if (!row.enabled)
        return RowForm::unsupported;
    // The tag decides before the size: an integer row carries four values just as a float4 row
    // does, and by size alone it would be written as reals.
    if (row.tag == kIntegerTag)
        return RowForm::integer;
    switch (row.values.size()) {
    case 16:
        return RowForm::matrix;
    case 4:
        return RowForm::float4;
    case 3:
        return RowForm::float3;
    case 1:
        return RowForm::float1;
    default:
        return RowForm::unsupported;
    }
}

PropertyRow headingRow(const std::string& title) {
    PropertyRow row;
    row.kind = PropertyRowKind::Heading;
    row.name = title;
    return row;
}

PropertyRow autoConstantRow(const std::string& name, int type, double datum) {
    PropertyRow row;
    row.kind = PropertyRowKind::Choice;
    row.name = name;
    // selected indexes this list and is also the engine's type value, so the names must stay
    // complete and in engine order.
    row.choices = autoConstantNames();
    row.selected = type;
    row.extra = datum;
    row.icon = kIconAuto;
    row.tag = kRealTag;
    return row;
}

std::vector<PropertyRow> parameterRows(const Ogre::GpuNamedConstants& constants,
                                       const GpuProgramParameters* set, bool& lookupFailed) {
    std::vector<PropertyRow> rows;
    lookupFailed = false;
    for (const auto& [name, def] : constants.map) {
        if (isArrayAlias(name))
            continue;
        if (!def.isFloat() && !def.isInt()) {
            PropertyRow row;
            row.kind = PropertyRowKind::Text;
            row.name = name;
            row.text = typeText(def);
            row.enabled = false;
            row.tag = 2;
            rows.push_back(row);
            continue;
        }
        // The definition is looked up again in the set because the indices used below point into
        // the set's own buffers, whose layout can differ from the program's current one.
        const GpuConstantDefinition* own = nullptr;
        try {
            if (set)
                own = set->_findNamedConstantDefinition(name, true);
        } catch (const Ogre::Exception&) {
        }
        if (!own) {
            lookupFailed = true;
            return rows;
        }
        // Automatic constants live in the real registers; an integer constant that shares an
        // index number is in other registers.
        const GpuProgramParameters::AutoConstantEntry* bound = nullptr;
        if (own->isFloat())
            for (const auto& entry : set->getAutoConstantList())
                if (entry.physicalIndex == own->physicalIndex) {
                    bound = &entry;
                    break;
                }
        if (bound) {
            const int type = static_cast<int>(bound->paramType);
            // data and fData share storage in the engine's entry, so the type decides which one
            // may be read. The cast through int brings back a negative datum that applyRows stored
            // as 32 unsigned bits: 4294967295 becomes -1.
            const double datum = autoConstantDatumIsReal(type)
                                     ? static_cast<double>(bound->fData)
                                     : static_cast<double>(static_cast<int>(bound->data));
            rows.push_back(autoConstantRow(name, type, datum));
            continue;
        }
        const size_t count = componentCount(*own);
        if (own->isInt()) {
            // Integer rows have four values whatever the constant's size: an int2 holding 3, 7
            // shows 3, 7, 0, 0, and larger constants show their first four.
            std::vector<double> v(4, 0.0);
            const int* ints = set->getIntPointer(own->physicalIndex);
            for (size_t i = 0; i < std::min<size_t>(4, count); ++i)
                v[i] = ints[i];
            rows.push_back(valuesRow(name, v, kIconVector, kIntegerTag));
            continue;
        }
        const float* reals = set->getFloatPointer(own->physicalIndex);
        auto values = [&](size_t n) { return std::vector<double>(reals, reals + n); };
        // Size alone would not do: an array of four floats also counts 4 and an array of four
        // float4 counts 16, yet neither is a single vector or matrix. A count of 1 already implies
        // an array size of 1, so it is not tested there.
        if (count == 4 && own->arraySize == 1)
            rows.push_back(valuesRow(name, values(4), kIconVector, kRealTag));
        else if (count == 16 && own->arraySize == 1)
            rows.push_back(valuesRow(name, values(16), kIconMatrix, kRealTag));
        else if (count == 3 && own->arraySize == 1)
            rows.push_back(valuesRow(name, values(3), kIconFloat3, kRealTag));
        else if (count == 1)
            rows.push_back(valuesRow(name, values(1), 0, kRealTag));
        else {
            PropertyRow row = valuesRow(name, {}, 0, kRealTag);
            row.text = "type not implemented";
            row.enabled = false;
            rows.push_back(row);
        }
    }
    return rows;
}

void applyRows(const std::vector<PropertyRow>& rows, GpuProgramParameters& set) {
    // Bindings go first: the engine refills a bound constant at its own updates, so a binding left
    // in place would overwrite the plain values written below.
    set.clearAutoConstants();
    for (const auto& [name, def] : set.getConstantDefinitions().map) {
        if (isArrayAlias(name))
            continue;
        const size_t n = componentCount(def);
        if (def.isFloat()) {
            // n covers the whole array, which is why the aliases can be skipped. Constants whose
            // row writes nothing, such as a float2, end at these zeros.
            const std::vector<float> zeros(n, 0.0f);
            set._writeRawConstants(def.physicalIndex, zeros.data(), n);
        } else if (def.isInt()) {
            const std::vector<int> zeros(n, 0);
            set._writeRawConstants(def.physicalIndex, zeros.data(), n);
        }
    }
    for (const PropertyRow& row : rows) {
        const GpuConstantDefinition* def = set._findNamedConstantDefinition(row.name);
        if (!def)
            continue;
        const RowForm form = rowForm(row);
        if (form == RowForm::autoConstant) {
            const auto type = static_cast<GpuProgramParameters::AutoConstantType>(row.selected);
            // The integer datum goes through 32 bits before it is widened: with a 64-bit size_t,
            // -1 is stored as 4294967295 and not as 64 set bits.
            if (autoConstantDatumIsReal(row.selected))
                set.setNamedAutoConstantReal(row.name, type, static_cast<Ogre::Real>(row.extra));
            else
                set.setNamedAutoConstant(
                    row.name, type,
                    static_cast<size_t>(static_cast<uint32_t>(static_cast<int32_t>(row.extra))));
        } else if (form == RowForm::colour) {
            // The tag tells which form the colour row had. For an integer row 255 gives 1 and
            // anything from 0 to just under 255 gives 0, because applyValues truncates.
            applyValues(set, row.name, *def, row.tag == kIntegerTag ? RowForm::integer : RowForm::float4,
                        colourBack(row));
        } else {
            applyValues(set, row.name, *def, form, row.values);
        }
    }
}

void storeRows(const std::vector<PropertyRow>& rows, gesso::IPassPrograms::ParameterList& list) {
    using gesso::ProgramParameter;
    using gesso::ProgramParameterKind;
    list.clear();
    for (const PropertyRow& row : rows) {
        const RowForm form = rowForm(row);
        std::vector<double> v = form == RowForm::colour ? colourBack(row) : row.values;
        ProgramParameterKind kind;
        switch (form) {
        case RowForm::autoConstant:
            kind = ProgramParameterKind::autoConstant;
            break;
        case RowForm::float1:
            kind = ProgramParameterKind::float1;
            break;
        case RowForm::float3:
            kind = ProgramParameterKind::float3;
            break;
        case RowForm::float4:
        // Integers are stored as four floats, and colours as components already divided by 255, so
        // the stored parameter does not show which of the three forms the row had.
        case RowForm::integer:
        case RowForm::colour:
            kind = ProgramParameterKind::float4;
            break;
        case RowForm::matrix:
            kind = ProgramParameterKind::matrix4x4;
            break;
        default:
            // This continue belongs to the loop, not the switch: the row is left out, and kind is
            // set whenever the lines below run.
            continue;
        }
        auto p = std::make_unique<ProgramParameter>(kind);
        p->setName(row.name);
        if (kind == ProgramParameterKind::autoConstant) {
            const bool real = autoConstantDatumIsReal(row.selected);
            p->setAuto(row.selected, real ? 0 : static_cast<int>(row.extra),
                       real ? static_cast<float>(row.extra) : 0.0f);
        } else {
            float f[16] = {};
            const int n = gesso::floatCount(kind);
            for (int i = 0; i < n && static_cast<size_t>(i) < v.size(); ++i)
                f[i] = static_cast<float>(v[static_cast<size_t>(i)]);
            p->setValues(f, n);
        }
        list.push_back(std::move(p));
    }
}

PropertyRow toAutoConstant(const PropertyRow& row) {
    PropertyRow bound = autoConstantRow(row.name, 0, 0.0);
    // autoConstantRow sets kRealTag; the source row's tag is put back so that the constant's kind
    // is not lost in the change.
    bound.tag = row.tag;
    return bound;
}

bool toggleColour(PropertyRow& row) {
    const RowForm form = rowForm(row);
    if (form == RowForm::integer || form == RowForm::float4) {
        row.kind = PropertyRowKind::Colour;
        row.values.resize(4, 0.0);
        // Only the upper end is capped: 0.5 becomes 127.5 and returns as 0.5, while 2.0 would be
        // 510, becomes 255 and returns as 1.0. Negative components stay negative.
        for (double& c : row.values)
            c = std::min(c * 255.0, 255.0);
        row.icon = 0;
        return true;
    }
    if (form == RowForm::colour) {
        // The tag was not touched on the way, so with kind back at Values rowForm again reports
        // integer or float4.
        row.kind = PropertyRowKind::Values;
        row.values = colourBack(row);
        row.icon = kIconVector;
        return true;
    }
    return false;
}

} // namespace shader_editor
