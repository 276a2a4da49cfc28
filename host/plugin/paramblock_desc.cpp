/*
 * Builds parameter definitions through chained setters, checks a finished table and ties the block
 * descriptor to its class descriptor for as long as it lives. The setters check nothing
 * themselves. The ParamBlockDesc2 constructor takes the table over, runs tableProblem on each
 * entry, collects the messages and registers with the class descriptor last. Look-ups afterwards
 * scan the constant table from the front.
 */
#include "host/plugin/paramblock_desc.h"

#include "host/plugin/class_desc.h"

ParamDef& ParamDef::def(int v) {
    defaultValue = v;
    return *this;
}

ParamDef& ParamDef::def(float v) {
    defaultValue = v;
    return *this;
}

ParamDef& ParamDef::def(const Color& v) {
    defaultValue = v;
    return *this;
}

ParamDef& ParamDef::def(const Point3& v) {
    defaultValue = v;
    return *this;
}

ParamDef& ParamDef::def(const std::string& v) {
    defaultValue = v;
    return *this;
}

// The bounds stay floats for int parameters too; the rollout casts them when it sets the spinner
// limits. has_range is what tells a real range of 0 to 0 from no range at all.
ParamDef& ParamDef::range(float lo, float hi) {
    has_range = true;
    range_low = lo;
    range_high = hi;
    return *this;
}

ParamDef& ParamDef::localName(int stringId) {
    local_name = stringId;
    return *this;
}

// Adds the flag with OR, so flags set earlier in the chain survive. Flag and slot belong together:
// tableProblem rejects the flag while ref_no is negative.
ParamDef& ParamDef::ownersRef(int refNo) {
    flags |= P_OWNERS_REF;
    ref_no = refNo;
    return *this;
}

ParamDef& ParamDef::tabSize(int n) {
    tab_size = n;
    return *this;
}

ParamDef& ParamDef::flag(ULONG f) {
    flags |= f;
    return *this;
}

ParamDef& ParamDef::spinner(int editId, int spinId, float stepSize, MapID map) {
    bind(ParamControl::Spinner, editId, map);
    ui.spin_id = spinId;
    ui.step = stepSize;
    return *this;
}

// Shared end of the control builders. A second binding replaces the first, as a parameter has one
// ui record, but spin_id and step keep their values because only spinner() writes them.
ParamDef& ParamDef::bind(ParamControl kind, int ctrlId, MapID map) {
    ui.kind = kind;
    ui.ctrl_id = ctrlId;
    ui.map = map;
    return *this;
}

bool ParamDef::IsReference() const {
    const ParamType2 b = BaseType(type);
    return b == TYPE_MTL || b == TYPE_TEXMAP || b == TYPE_INODE;
}

namespace {
// Whether a default of this kind fits the parameter type.
bool defaultFits(const ParamDef& p) {
    const ParamType2 b = BaseType(p.type);
    // Dispatches on the kind held by the variant. An int default passes for a float parameter, so
    // TYPE_FLOAT with def(0) is sound, while TYPE_INT with def(0.5f) is reported.
    return std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<V, int>)
                return b == TYPE_INT || b == TYPE_BOOL || b == TYPE_INDEX || b == TYPE_TIMEVALUE ||
                       b == TYPE_FLOAT;
            else if constexpr (std::is_same_v<V, float>)
                return b == TYPE_FLOAT;
            else if constexpr (std::is_same_v<V, Color>)
                return b == TYPE_COLOR;
            else if constexpr (std::is_same_v<V, Point3>)
                return b == TYPE_POINT3;
            else
                return b == TYPE_STRING || b == TYPE_FILENAME || b == TYPE_TSTR;
        },
        p.defaultValue);
}

// Judges a table type by the type of its entries. A type not listed here is reported as a problem,
// so a new storable type has to be added to this switch.
bool storable(ParamType2 t) {
    switch (BaseType(t)) {
    case TYPE_INT:
    case TYPE_BOOL:
    case TYPE_INDEX:
    case TYPE_TIMEVALUE:
    case TYPE_FLOAT:
    case TYPE_COLOR:
    case TYPE_POINT3:
    case TYPE_STRING:
    case TYPE_TSTR:
    case TYPE_FILENAME:
    case TYPE_MTL:
    case TYPE_TEXMAP:
    case TYPE_INODE:
        return true;
    default:
        return false;
    }
}
// Why parameter i of the table is unsound; empty when it is sound.
std::string tableProblem(const std::vector<ParamDef>& defs, std::size_t i) {
    const ParamDef& p = defs[i];
    // Looks only at earlier entries, so the later of two equal ids gets the message: with ids 4,
    // 7, 4 the entry at index 2 is reported and index 0 is not.
    for (std::size_t j = 0; j < i; ++j)
        if (defs[j].ID == p.ID)
            return "the id is used twice";
    if (!storable(p.type))
        return std::string("type ") + ParamTypeName(p.type) + " cannot be stored in a block";
    if (!defaultFits(p))
        return std::string("the default does not fit type ") + ParamTypeName(p.type);
    if (p.IsReference() && IsTabType(p.type))
        return "tables of references are not supported";
    // ref_no starts at -1, so setting P_OWNERS_REF through flag() without ownersRef() ends here.
    if ((p.flags & P_OWNERS_REF) && (!p.IsReference() || p.ref_no < 0))
        return "an owner's reference needs a reference type and a slot";
    if (p.tab_size < 0)
        return "negative table size";
    return {};
}
} // namespace

ParamBlockDesc2::ParamBlockDesc2(BlockID id, std::string internalName, int localName, ClassDesc2* classDesc,
                                 ULONG blockFlags, int refNo, std::vector<ParamMapDesc> rollouts,
                                 std::vector<ParamDef> params)
    : ID(id), int_name(std::move(internalName)), local_name(localName), cd(classDesc), flags(blockFlags),
      ref_no(refNo), maps(std::move(rollouts)), paramdefs(std::move(params)) {
    // Must read the member int_name: the argument internalName has already been moved from.
    const std::string where = "parameter block \"" + int_name + "\" (id " + std::to_string(ID) + ")";
    for (std::size_t i = 0; i < paramdefs.size(); ++i) {
        const ParamDef& p = paramdefs[i];
        const std::string why = tableProblem(paramdefs, i);
        if (!why.empty())
            problems_.push_back(where + ", parameter \"" + p.int_name + "\" (id " + std::to_string(p.ID) +
                                "): " + why);
    }
    // Comes last, so the class descriptor receives a pointer to a complete object. A table with
    // problems is registered as well.
    if (cd)
        cd->AddParamBlockDesc(this);
}

ParamBlockDesc2::~ParamBlockDesc2() {
    if (cd)
        cd->RemoveParamBlockDesc(this);
}

// The pointer refers into the constant table and stays valid as long as the descriptor.
const ParamDef* ParamBlockDesc2::GetParamDef(ParamID id) const {
    const int i = IDtoIndex(id);
    return i < 0 ? nullptr : &paramdefs[static_cast<std::size_t>(i)];
}

int ParamBlockDesc2::IDtoIndex(ParamID id) const {
    for (std::size_t i = 0; i < paramdefs.size(); ++i)
        if (paramdefs[i].ID == id)
            return static_cast<int>(i);
    return -1;
}

ParamID ParamBlockDesc2::NameToID(const std::string& internalName) const {
    for (const ParamDef& p : paramdefs)
        if (p.int_name == internalName)
            return p.ID;
    return -1;
}
