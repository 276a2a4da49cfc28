#pragma once
// One row of a property list (property_list.h): a name and a value in one of a few forms.

#include <string>
#include <vector>

enum class PropertyRowKind {
    Heading, // a section title spanning both columns; no value
    Choice,  // a drop-down of choices and an extra number beside it
    Values,  // 1, 3, 4 or 16 reals (16: a 4 by 4 matrix, row by row), edited in place
    Colour,  // 4 components on a 0 to 255 scale, edited with a colour picker
    Text,    // a text shown as it is
};

struct PropertyRow {
    PropertyRowKind kind = PropertyRowKind::Values;
    std::string name;
    std::vector<double> values;       // Values and Colour
    std::vector<std::string> choices; // Choice: the items, in order
    int selected = 0;                 // Choice: the chosen position
    double extra = 0;                 // Choice: the number beside the drop-down
    std::string text;                 // Text rows; Values rows that show a text instead (disabled)
    bool enabled = true;              // disabled rows show their value and cannot be edited
    int icon = 0;                     // small icon resource id, 0 for none
    int tag = 0;                      // the owner's own number, kept with the row
};
