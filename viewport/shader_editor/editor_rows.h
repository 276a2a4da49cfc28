#pragma once
// The shader editor's grid rows and what they mean to the engine: rows made from a compiled
// program's constants and a parameter set, rows written back into the set, rows stored as the
// pass's ProgramParameter list, and the artist's row conversions.
//
// A row is a PropertyRow (host/ui/property_row.h) whose tag is the constant's kind (kIntegerTag
// or kRealTag); a colour row keeps the tag of the row it was made from.

#include <string>
#include <vector>

#include <OGRE/OgreGpuProgramParams.h>

#include "common/gesso_objects.h"
#include "host/ui/property_row.h"

namespace shader_editor {

constexpr int kIntegerTag = 0;
constexpr int kRealTag = 1;

// Small icon resources of the row forms.
constexpr int kIconVector = 101; // integer and float4 rows
constexpr int kIconFloat3 = 102;
constexpr int kIconMatrix = 105;
constexpr int kIconAuto = 111;

enum class RowForm {
    heading,
    autoConstant,
    integer,
    float4,
    matrix,
    float3,
    float1,
    unsupported,
    text,
    colour
};

RowForm rowForm(const PropertyRow& row);

PropertyRow headingRow(const std::string& title);
// An auto-constant row of `type` (the engine's type value) with its extra datum.
PropertyRow autoConstantRow(const std::string& name, int type, double datum);

// The rows of a program's constants, in the order of the definitions, with the values `set`
// holds now. Constants of types the editor does not edit become read-only text rows; arrays and
// real constants of other sizes a disabled "type not implemented" row.
// `lookupFailed` is set and the rows so far returned when the set has no definition of a
// constant (the set was made for another version of the program) or `set` is null.
std::vector<PropertyRow> parameterRows(const Ogre::GpuNamedConstants& constants,
                                       const Ogre::GpuProgramParameters* set, bool& lookupFailed);

// Replaces everything `set` holds for the program's constants (automatic constants and values;
// samplers keep their texture units) by what the rows say. Rows naming no constant of the set
// are skipped. Engine exceptions reach the caller.
void applyRows(const std::vector<PropertyRow>& rows, Ogre::GpuProgramParameters& set);

// The rows as stored parameters, in order (headings, text and unsupported rows store nothing).
void storeRows(const std::vector<PropertyRow>& rows, gesso::IPassPrograms::ParameterList& list);

// The artist's click on the icon strip: the row bound to the first automatic constant (type 0)
// with datum 0.
PropertyRow toAutoConstant(const PropertyRow& row);
// The artist's double click on the colour box: an integer or float4 row becomes a colour row
// (components × 255, at most 255) and a colour row turns back into the row it came from.
// Returns false for rows of other forms.
bool toggleColour(PropertyRow& row);

} // namespace shader_editor
