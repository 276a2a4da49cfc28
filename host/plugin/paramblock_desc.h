#pragma once
// Parameter-block descriptors: the declarative description of one block of a class (id, name,
// owner class, rollouts) and of each of its parameters (id, internal name, type, default, range,
// track-view name, the reference it stands for, the control that edits it).
//
// A descriptor is a static object of the plug-in library; it attaches itself to its class
// descriptor when constructed, and blocks made from it (IParamBlock2) point at it for their whole
// life. Parameters are declared as a table, for example
//
//   ParamDef(4, "mtl_mat1_lod", TYPE_INT).def(0).range(0, 100000).localName(IDS_SPIN)
//       .spinner(1491, 1497, 10.0f)

#include <string>
#include <variant>
#include <vector>

#include "host/api.h"
#include "host/math/color.h"
#include "host/math/point.h"
#include "host/plugin/param_types.h"
#include "host/types.h"

class ClassDesc2;

// Block flags (ParamBlockDesc2::flags).
constexpr ULONG P_AUTO_CONSTRUCT = 0x0100; // made with its owner by CreateParamBlocks
constexpr ULONG P_AUTO_UI = 0x0200;        // its rollouts are built from the UI bindings
constexpr ULONG P_MULTIMAP = 0x0400;       // more than one rollout (maps)

// Parameter flags (ParamDef::flags).
constexpr ULONG P_ANIMATABLE = 0x0001; // may be keyed (values are not animated by the host here)
constexpr ULONG P_OWNERS_REF = 0x0002; // a reference of the block's owner, slot ParamDef::ref_no
constexpr ULONG P_TRANSIENT = 0x0004;  // not saved

// The kind of control a parameter is bound to in its rollout.
enum class ParamControl {
    None,         // set by code only
    Spinner,      // edit box ctrl_id with spinner arrows spin_id, step `step`
    CheckBox,     // ctrl_id
    ColorSwatch,  // ctrl_id
    MtlButton,    // a material pick button, ctrl_id
    TexmapButton, // a texture-map pick button, ctrl_id
    ListBox,      // a list box showing a string table, ctrl_id
    EditBox,      // a text edit box, ctrl_id
    Combo,        // a drop-down list filled and read by the panel's own code, not by the block
};

struct ParamUIBinding {
    ParamControl kind = ParamControl::None;
    MapID map = 0;   // the rollout (index into ParamBlockDesc2::maps)
    int ctrl_id = 0; // dialog control id
    int spin_id = 0; // spinners: the arrows' control id
    float step = 0;  // spinners: the change per arrow click
};

// A default value: int (also bool and index), float, colour, point or string; monostate for none
// (references default to null, string tables to empty strings).
using ParamDefault = std::variant<std::monostate, int, float, Color, Point3, std::string>;

class HOST_API ParamDef {
public:
    ParamDef(ParamID id, std::string internalName, ParamType2 t)
        : ID(id), int_name(std::move(internalName)), type(t) {}

    // Table builders; each returns this definition so calls chain.
    ParamDef& def(int v);
    ParamDef& def(bool v) { return def(v ? 1 : 0); }
    ParamDef& def(float v);
    ParamDef& def(double v) { return def(static_cast<float>(v)); }
    ParamDef& def(const Color& v);
    ParamDef& def(const Point3& v);
    ParamDef& def(const std::string& v);
    ParamDef& def(const char* v) { return def(std::string(v)); }
    // Legal values of an int or float parameter, inclusive; SetValue clamps into it.
    ParamDef& range(float lo, float hi);
    // The string resource of the parameter's track-view name.
    ParamDef& localName(int stringId);
    // The parameter stands for reference `refNo` of the block's owner (sets P_OWNERS_REF).
    ParamDef& ownersRef(int refNo);
    // Entries of a table parameter at creation and after a reset.
    ParamDef& tabSize(int n);
    ParamDef& flag(ULONG f);
    ParamDef& spinner(int editId, int spinId, float step, MapID map = 0);
    ParamDef& checkBox(int ctrlId, MapID map = 0) { return bind(ParamControl::CheckBox, ctrlId, map); }
    ParamDef& swatch(int ctrlId, MapID map = 0) { return bind(ParamControl::ColorSwatch, ctrlId, map); }
    ParamDef& mtlButton(int ctrlId, MapID map = 0) { return bind(ParamControl::MtlButton, ctrlId, map); }
    ParamDef& mapButton(int ctrlId, MapID map = 0) { return bind(ParamControl::TexmapButton, ctrlId, map); }
    ParamDef& listBox(int ctrlId, MapID map = 0) { return bind(ParamControl::ListBox, ctrlId, map); }
    ParamDef& editBox(int ctrlId, MapID map = 0) { return bind(ParamControl::EditBox, ctrlId, map); }
    ParamDef& combo(int ctrlId, MapID map = 0) { return bind(ParamControl::Combo, ctrlId, map); }

    bool HasRange() const { return has_range; }
    // Whether this parameter holds a reference (material, texture map, node).
    bool IsReference() const;

    ParamID ID;
    std::string int_name;
    ParamType2 type;
    ULONG flags = 0;
    int local_name = 0; // string resource id, 0 for none
    ParamDefault defaultValue;
    bool has_range = false;
    float range_low = 0, range_high = 0;
    int ref_no = -1;  // with P_OWNERS_REF: the owner's reference slot
    int tab_size = 0; // table types: entries at creation
    ParamUIBinding ui;

private:
    ParamDef& bind(ParamControl kind, int ctrlId, MapID map);
};

// One rollout of a block.
struct ParamMapDesc {
    MapID id = 0;
    int dialog_id = 0;       // the dialog template of the rollout
    int title_string_id = 0; // string resource of the rollout's title
};

class HOST_API ParamBlockDesc2 {
public:
    // Describes block `id` of the class `cd` (attached to it when not null). `refNo` is the owner's
    // reference slot that holds the block. An inconsistent table (duplicate ids, a default of the
    // wrong type, an owner's reference without slot, a table of references) is recorded in
    // Problems() rather than thrown, since descriptors are built while a library loads; the
    // plug-in loader refuses a library whose descriptors have problems.
    ParamBlockDesc2(BlockID id, std::string internalName, int localName, ClassDesc2* cd, ULONG flags,
                    int refNo, std::vector<ParamMapDesc> maps, std::vector<ParamDef> params);
    // Detaches itself from its class descriptor (constructed first, so still alive).
    ~ParamBlockDesc2();
    ParamBlockDesc2(const ParamBlockDesc2&) = delete;
    ParamBlockDesc2& operator=(const ParamBlockDesc2&) = delete;

    int Count() const { return static_cast<int>(paramdefs.size()); }
    // The definition of parameter `id`, or null.
    const ParamDef* GetParamDef(ParamID id) const;
    // The position of parameter `id` in the table, or -1.
    int IDtoIndex(ParamID id) const;
    // The id of the parameter with that internal name, or -1.
    ParamID NameToID(const std::string& internalName) const;

    // What is wrong with the table, one message naming the block and the parameter each; empty
    // for a sound table.
    const std::vector<std::string>& Problems() const { return problems_; }

    const BlockID ID;
    const std::string int_name;
    const int local_name;
    ClassDesc2* const cd;
    const ULONG flags;
    const int ref_no;
    const std::vector<ParamMapDesc> maps;
    const std::vector<ParamDef> paramdefs;

private:
    std::vector<std::string> problems_;
};
