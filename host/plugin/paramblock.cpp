/*
 * Stores and serves the values of a plug-in object's parameter block as its descriptor lays them
 * out. Construction builds one slot per parameter definition; value reads and writes turn an id
 * into a slot, whose variant holds a vector of the parameter's storage kind. Reference parameters
 * keep nothing in that variant: their pointers sit in refs_ or with the owner. Getters convert
 * between related kinds, while setters check id, index and kind, store, then call changed(), which
 * records the id, notifies dependents and refreshes open rollouts. Operations on the whole block
 * report through NotifyWholeBlockChanged() instead.
 */
#include "host/plugin/paramblock.h"

#include <algorithm>
#include <cmath>

#include "host/plugin/class_desc.h"
#include "host/plugin/parammap.h"
#include "host/scene/material.h"
#include "host/scene/node.h"
#include "host/scene/texmap.h"

namespace {

// Storage families rather than parameter types: each one corresponds to an alternative of
// IParamBlock2::Values, with Ref standing for monostate.
enum class Kind { Int, Float, Colour, Point, String, Ref };

// Looks at the element type, so a table and its single-value form share a kind: TYPE_FLOAT_TAB
// (102) becomes TYPE_FLOAT (2) and yields Kind::Float.
Kind kindOf(ParamType2 t) {
    switch (BaseType(t)) {
    case TYPE_FLOAT:
        return Kind::Float;
    case TYPE_COLOR:
        return Kind::Colour;
    case TYPE_POINT3:
        return Kind::Point;
    case TYPE_STRING:
    case TYPE_TSTR:
    case TYPE_FILENAME:
        return Kind::String;
    case TYPE_MTL:
    case TYPE_TEXMAP:
    case TYPE_INODE:
        return Kind::Ref;
    // Types without a case above land here, which is how TYPE_BOOL, TYPE_INDEX and TYPE_TIMEVALUE
    // come to be stored as ints.
    default:
        return Kind::Int;
    }
}

// Null means either that the variant holds another element type or that the index is outside the
// vector. Getters rely on this to try one type after another. The pointer goes into the vector, so
// it must not be kept across a resize.
template <class T> const T* entry(const IParamBlock2::Values& values, int i) {
    auto* v = std::get_if<std::vector<T>>(&values);
    if (!v || i < 0 || i >= static_cast<int>(v->size()))
        return nullptr;
    return &(*v)[static_cast<std::size_t>(i)];
}

// std::clamp requires range_low <= range_high, so a definition with has_range set must keep its
// limits in that order.
float clampTo(const ParamDef& def, float v) {
    return def.has_range ? std::clamp(v, def.range_low, def.range_high) : v;
}

// Null fits because it clears a reference. Otherwise the object's dynamic type decides, since the
// pointer arrives as a plain ReferenceTarget.
bool fitsReference(ParamType2 kind, ReferenceTarget* target) {
    if (!target)
        return true;
    switch (kind) {
    case TYPE_MTL:
        return dynamic_cast<Mtl*>(target) != nullptr;
    case TYPE_TEXMAP:
        return dynamic_cast<Texmap*>(target) != nullptr;
    case TYPE_INODE:
        return dynamic_cast<INode*>(target) != nullptr;
    default:
        return false;
    }
}

} // namespace

// Slots are built in the order of paramdefs and never reordered, because slot() and ResetAll() use
// the same index for both. Block reference slots are numbered separately: with three reference
// parameters of which the second has P_OWNERS_REF, refSlot becomes 0, -1 and 1.
IParamBlock2::IParamBlock2(ParamBlockDesc2* desc, ReferenceMaker* owner) : desc_(desc), owner_(owner) {
    for (const ParamDef& def : desc_->paramdefs) {
        Slot s{defaults(def), -1};
        if (def.IsReference() && !(def.flags & P_OWNERS_REF)) {
            s.refSlot = static_cast<int>(refs_.size());
            refs_.push_back(nullptr);
        }
        slots_.push_back(std::move(s));
    }
}

IParamBlock2::~IParamBlock2() {
    // Open rollouts are told first, while the block's values and references are still in place;
    // the maps are not owned and are not deleted here.
    for (IParamMap2* m : maps_)
        m->blockGone();
    // Has to happen in this body, because refs_ is destroyed as soon as the body ends.
    DeleteAllRefs();
}

IParamMap2* IParamBlock2::GetMap(MapID map) const {
    for (IParamMap2* m : maps_)
        if (m->GetMapID() == map)
            return m;
    return nullptr;
}

void IParamBlock2::refreshMaps() {
    // A copy: a user procedure may close a rollout while it is brought up to date.
    const std::vector<IParamMap2*> maps = maps_;
    // The search compares pointers only, so a rollout that left maps_ during an earlier
    // Invalidate() is skipped without being dereferenced.
    for (IParamMap2* m : maps)
        if (std::find(maps_.begin(), maps_.end(), m) != maps_.end())
            m->Invalidate();
}

// Builds the initial vector for a parameter, also used for resets and for filling grown tables. A
// TYPE_INT_TAB with tab_size 3 and default 5 gives {5, 5, 5}; a negative tab_size counts as 0, and
// a non-table parameter gets exactly one entry.
IParamBlock2::Values IParamBlock2::defaults(const ParamDef& def) {
    const int n = IsTabType(def.type) ? std::max(def.tab_size, 0) : 1;
    const std::size_t count = static_cast<std::size_t>(n);
    switch (kindOf(def.type)) {
    case Kind::Int: {
        int v = 0;
        if (auto* i = std::get_if<int>(&def.defaultValue))
            v = *i;
        return std::vector<int>(count, v);
    }
    case Kind::Float: {
        float v = 0;
        // An int default is accepted for a float parameter, so 2 becomes 2.0; a default of another
        // type leaves zero.
        if (auto* f = std::get_if<float>(&def.defaultValue))
            v = *f;
        else if (auto* i = std::get_if<int>(&def.defaultValue))
            v = static_cast<float>(*i);
        return std::vector<float>(count, v);
    }
    case Kind::Colour: {
        auto* c = std::get_if<Color>(&def.defaultValue);
        return std::vector<Color>(count, c ? *c : Color());
    }
    case Kind::Point: {
        auto* p = std::get_if<Point3>(&def.defaultValue);
        return std::vector<Point3>(count, p ? *p : Point3());
    }
    case Kind::String: {
        auto* s = std::get_if<std::string>(&def.defaultValue);
        return std::vector<std::string>(count, s ? *s : std::string());
    }
    // The pointers live in refs_ or in the owner's slot, so the variant stays monostate and the
    // typed getters find no entry in it.
    case Kind::Ref:
        break;
    }
    return std::monostate{};
}

// Null for an unknown id. Callers that already got a ParamDef skip this null test, which relies on
// GetParamDef() and IDtoIndex() recognising the same ids.
const IParamBlock2::Slot* IParamBlock2::slot(ParamID id) const {
    const int i = desc_->IDtoIndex(id);
    return i < 0 ? nullptr : &slots_[static_cast<std::size_t>(i)];
}

IParamBlock2::Slot* IParamBlock2::slot(ParamID id) {
    const int i = desc_->IDtoIndex(id);
    return i < 0 ? nullptr : &slots_[static_cast<std::size_t>(i)];
}

ParamType2 IParamBlock2::GetParameterType(ParamID id) const {
    const ParamDef* def = desc_->GetParamDef(id);
    return def ? def->type : TYPE_VOID;
}

int IParamBlock2::GetInt(ParamID id, TimeValue, int tabIndex) const {
    const Slot* s = slot(id);
    if (!s)
        return 0;
    if (const int* v = entry<int>(s->values, tabIndex))
        return *v;
    if (const float* f = entry<float>(s->values, tabIndex))
        return static_cast<int>(std::lround(*f));
    return 0;
}

float IParamBlock2::GetFloat(ParamID id, TimeValue, int tabIndex) const {
    const Slot* s = slot(id);
    if (!s)
        return 0;
    if (const float* f = entry<float>(s->values, tabIndex))
        return *f;
    if (const int* v = entry<int>(s->values, tabIndex))
        return static_cast<float>(*v);
    return 0;
}

// Colours and points convert component by component, x to red, y to green and z to blue, without
// scaling or clamping. GetPoint3() does the reverse.
Color IParamBlock2::GetColor(ParamID id, TimeValue, int tabIndex) const {
    const Slot* s = slot(id);
    if (!s)
        return {};
    if (const Color* c = entry<Color>(s->values, tabIndex))
        return *c;
    if (const Point3* p = entry<Point3>(s->values, tabIndex))
        return {p->x, p->y, p->z};
    return {};
}

Point3 IParamBlock2::GetPoint3(ParamID id, TimeValue, int tabIndex) const {
    const Slot* s = slot(id);
    if (!s)
        return {};
    if (const Point3* p = entry<Point3>(s->values, tabIndex))
        return *p;
    if (const Color* c = entry<Color>(s->values, tabIndex))
        return {c->r, c->g, c->b};
    return {};
}

std::string IParamBlock2::GetStr(ParamID id, TimeValue, int tabIndex) const {
    const Slot* s = slot(id);
    const std::string* v = s ? entry<std::string>(s->values, tabIndex) : nullptr;
    return v ? *v : std::string();
}

ReferenceTarget* IParamBlock2::GetReferenceTarget(ParamID id, TimeValue, int tabIndex) const {
    const ParamDef* def = desc_->GetParamDef(id);
    // References are single-valued here, so index 0 is the one index that can give an object.
    if (!def || !def->IsReference() || tabIndex != 0)
        return nullptr;
    // Read from the owner on each call, not cached, so a replacement made directly in the owner's
    // slot is seen at once. A detached block or a ref_no outside the owner's slots gives null.
    if (def->flags & P_OWNERS_REF)
        return owner_ && def->ref_no >= 0 && def->ref_no < owner_->NumRefs()
                   ? owner_->GetReference(def->ref_no)
                   : nullptr;
    // refSlot cannot be -1 at this point: the constructor assigned a slot to each reference
    // parameter without P_OWNERS_REF.
    return refs_[static_cast<std::size_t>(slot(id)->refSlot)];
}

// The cast gives null both for an empty reference and for an object of another class, so callers
// have one case to test. GetTexmap() and GetINode() work the same way.
Mtl* IParamBlock2::GetMtl(ParamID id, TimeValue t, int tabIndex) const {
    return dynamic_cast<Mtl*>(GetReferenceTarget(id, t, tabIndex));
}

Texmap* IParamBlock2::GetTexmap(ParamID id, TimeValue t, int tabIndex) const {
    return dynamic_cast<Texmap*>(GetReferenceTarget(id, t, tabIndex));
}

INode* IParamBlock2::GetINode(ParamID id, TimeValue t, int tabIndex) const {
    return dynamic_cast<INode*>(GetReferenceTarget(id, t, tabIndex));
}

namespace {

// Count() gives 0 for an unknown id, which rejects every index, and 1 for a non-table parameter,
// which leaves only index 0.
bool inTable(const IParamBlock2& pb, ParamID id, int tabIndex) {
    return tabIndex >= 0 && tabIndex < pb.Count(id);
}

bool numeric(ParamType2 t) {
    return kindOf(t) == Kind::Int || kindOf(t) == Kind::Float;
}
bool colourOrPoint(ParamType2 t) {
    return kindOf(t) == Kind::Colour || kindOf(t) == Kind::Point;
}
bool text(ParamType2 t) {
    return kindOf(t) == Kind::String;
}
// Compares the full type, unlike the kind-based predicates above, so TYPE_MTL_TAB does not pass as
// TYPE_MTL.
template <ParamType2 Type> bool exactly(ParamType2 t) {
    return t == Type;
}

// Which parameter types each out-parameter form of GetValue reads, and the read it goes through.
template <bool (*Accepts)(ParamType2), auto Get> struct ValueRead {
    static constexpr auto accepts = Accepts;
    static constexpr auto get = Get;
};
// Left undefined on purpose of the lookup: a value type without a specialisation below fails to
// compile instead of reading something unintended.
template <class T> struct ValueKind;
template <> struct ValueKind<int> : ValueRead<numeric, &IParamBlock2::GetInt> {};
template <> struct ValueKind<float> : ValueRead<numeric, &IParamBlock2::GetFloat> {};
template <> struct ValueKind<Color> : ValueRead<colourOrPoint, &IParamBlock2::GetColor> {};
template <> struct ValueKind<Point3> : ValueRead<colourOrPoint, &IParamBlock2::GetPoint3> {};
template <> struct ValueKind<std::string> : ValueRead<text, &IParamBlock2::GetStr> {};
template <> struct ValueKind<Mtl*> : ValueRead<exactly<TYPE_MTL>, &IParamBlock2::GetMtl> {};
template <> struct ValueKind<Texmap*> : ValueRead<exactly<TYPE_TEXMAP>, &IParamBlock2::GetTexmap> {};

// Values do not animate: their validity is FOREVER, which leaves the caller's interval as it is.
template <class T> bool getValue(const IParamBlock2& pb, ParamID id, TimeValue t, T& v, int tabIndex) {
    // Tested before anything is written, so v keeps its old value on failure. The getter alone
    // could not tell a stored zero from a failed read.
    if (!inTable(pb, id, tabIndex) || !ValueKind<T>::accepts(pb.GetParameterType(id)))
        return false;
    // A pointer to member carries no default arguments, so all three are passed. Reading a float
    // parameter holding 2.6 into an int stores 3.
    v = (pb.*ValueKind<T>::get)(id, t, tabIndex);
    return true;
}

} // namespace

// The type of v selects the ValueKind specialisation in this and the following overloads; the
// interval stays unnamed because it is never narrowed.
bool IParamBlock2::GetValue(ParamID id, TimeValue t, int& v, Interval&, int tabIndex) const {
    return getValue(*this, id, t, v, tabIndex);
}
bool IParamBlock2::GetValue(ParamID id, TimeValue t, float& v, Interval&, int tabIndex) const {
    return getValue(*this, id, t, v, tabIndex);
}
bool IParamBlock2::GetValue(ParamID id, TimeValue t, Color& v, Interval&, int tabIndex) const {
    return getValue(*this, id, t, v, tabIndex);
}
bool IParamBlock2::GetValue(ParamID id, TimeValue t, Point3& v, Interval&, int tabIndex) const {
    return getValue(*this, id, t, v, tabIndex);
}
bool IParamBlock2::GetValue(ParamID id, TimeValue t, std::string& v, Interval&, int tabIndex) const {
    return getValue(*this, id, t, v, tabIndex);
}
bool IParamBlock2::GetValue(ParamID id, TimeValue t, Mtl*& v, Interval&, int tabIndex) const {
    return getValue(*this, id, t, v, tabIndex);
}
bool IParamBlock2::GetValue(ParamID id, TimeValue t, Texmap*& v, Interval&, int tabIndex) const {
    return getValue(*this, id, t, v, tabIndex);
}

// Stores into int or float parameters and refuses other kinds. No comparison with the old value is
// made, so writing an equal value still notifies.
bool IParamBlock2::SetValue(ParamID id, TimeValue, int v, int tabIndex) {
    const ParamDef* def = desc_->GetParamDef(id);
    Slot* s = slot(id);
    if (!def || !inTable(*this, id, tabIndex))
        return false;
    const std::size_t i = static_cast<std::size_t>(tabIndex);
    if (auto* ints = std::get_if<std::vector<int>>(&s->values)) {
        // With a range of 0 to 10, 12 is stored as 10; without a range the int is stored
        // untouched.
        int value = def->has_range ? static_cast<int>(std::lround(clampTo(*def, static_cast<float>(v)))) : v;
        // Keeps stored bools at 0 or 1, in tables too, so 5 is stored as 1.
        if (BaseType(def->type) == TYPE_BOOL)
            value = value != 0 ? 1 : 0;
        (*ints)[i] = value;
    } else if (auto* floats = std::get_if<std::vector<float>>(&s->values)) {
        (*floats)[i] = clampTo(*def, static_cast<float>(v));
    } else {
        return false;
    }
    // Comes after the store, so that dependents and rollouts reading the block during the message
    // see the new value.
    changed(id);
    return true;
}

bool IParamBlock2::SetValue(ParamID id, TimeValue t, float v, int tabIndex) {
    const ParamDef* def = desc_->GetParamDef(id);
    Slot* s = slot(id);
    if (!def || !inTable(*this, id, tabIndex))
        return false;
    // The int overload finishes the job, including bool normalisation and the change message;
    // returning its result directly avoids notifying twice. A value of 2.6 arrives there as 3.
    if (std::holds_alternative<std::vector<int>>(s->values))
        return SetValue(id, t, static_cast<int>(std::lround(clampTo(*def, v))), tabIndex);
    auto* floats = std::get_if<std::vector<float>>(&s->values);
    if (!floats)
        return false;
    (*floats)[static_cast<std::size_t>(tabIndex)] = clampTo(*def, v);
    changed(id);
    return true;
}

// Point parameters accept a colour as x, y, z. Ranges are not applied to either kind.
bool IParamBlock2::SetValue(ParamID id, TimeValue, const Color& v, int tabIndex) {
    Slot* s = slot(id);
    if (!s || !inTable(*this, id, tabIndex))
        return false;
    const std::size_t i = static_cast<std::size_t>(tabIndex);
    if (auto* colours = std::get_if<std::vector<Color>>(&s->values))
        (*colours)[i] = v;
    else if (auto* points = std::get_if<std::vector<Point3>>(&s->values))
        (*points)[i] = Point3(v.r, v.g, v.b);
    else
        return false;
    changed(id);
    return true;
}

bool IParamBlock2::SetValue(ParamID id, TimeValue t, const Point3& v, int tabIndex) {
    Slot* s = slot(id);
    if (!s || !inTable(*this, id, tabIndex))
        return false;
    // Handed to the Color overload, which stores and notifies, so nothing more may be done here.
    if (std::holds_alternative<std::vector<Color>>(s->values))
        return SetValue(id, t, Color(v.x, v.y, v.z), tabIndex);
    auto* points = std::get_if<std::vector<Point3>>(&s->values);
    if (!points)
        return false;
    (*points)[static_cast<std::size_t>(tabIndex)] = v;
    changed(id);
    return true;
}

bool IParamBlock2::SetValue(ParamID id, TimeValue, const std::string& v, int tabIndex) {
    Slot* s = slot(id);
    if (!s || !inTable(*this, id, tabIndex))
        return false;
    // One vector type serves TYPE_STRING, TYPE_TSTR and TYPE_FILENAME, so this overload writes
    // them all alike.
    auto* strings = std::get_if<std::vector<std::string>>(&s->values);
    if (!strings)
        return false;
    (*strings)[static_cast<std::size_t>(tabIndex)] = v;
    changed(id);
    return true;
}

// Shared by the Mtl, Texmap and INode setters. The declared type must equal kind even for null, so
// a null Mtl* cannot clear a texture map parameter.
bool IParamBlock2::setReferenceParam(ParamID id, ReferenceTarget* target, ParamType2 kind, int tabIndex) {
    const ParamDef* def = desc_->GetParamDef(id);
    if (!def || def->type != kind || tabIndex != 0 || !fitsReference(kind, target))
        return false;
    // The pointer goes into the slot that GetReferenceTarget() will read: the owner's for
    // P_OWNERS_REF, otherwise the block's. A detached block has no place for an owner's reference
    // and refuses it. If the replacement fails, changed() is not reached.
    if (def->flags & P_OWNERS_REF) {
        if (!owner_ || owner_->ReplaceReference(def->ref_no, target) != RefResult::SUCCEED)
            return false;
    } else if (MakeRefByID(FOREVER, slot(id)->refSlot, target) != RefResult::SUCCEED) {
        return false;
    }
    changed(id);
    return true;
}

bool IParamBlock2::SetValue(ParamID id, TimeValue, Mtl* v, int tabIndex) {
    return setReferenceParam(id, v, TYPE_MTL, tabIndex);
}

bool IParamBlock2::SetValue(ParamID id, TimeValue, Texmap* v, int tabIndex) {
    return setReferenceParam(id, v, TYPE_TEXMAP, tabIndex);
}

bool IParamBlock2::SetValue(ParamID id, TimeValue, INode* v, int tabIndex) {
    return setReferenceParam(id, v, TYPE_INODE, tabIndex);
}

int IParamBlock2::Count(ParamID id) const {
    const ParamDef* def = desc_->GetParamDef(id);
    if (!def)
        return 0;
    // Answered from the type without looking at the vector, so writes to index 0 depend on
    // non-table parameters always holding one entry.
    if (!IsTabType(def->type))
        return 1;
    return std::visit(
        [](const auto& v) {
            // A table of references has no vector to measure and counts as 0, so inTable() rejects
            // every index for it.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return 0;
            else
                return static_cast<int>(v.size());
        },
        slot(id)->values);
}

bool IParamBlock2::SetCount(ParamID id, int n) {
    const ParamDef* def = desc_->GetParamDef(id);
    if (!def || !IsTabType(def->type) || n < 0)
        return false;
    // Built from the same definition as the slot, so both variants hold the same alternative and
    // std::get below cannot throw.
    Values fill = defaults(*def);
    std::visit(
        [&](auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (!std::is_same_v<V, std::monostate>) {
                const auto& d = std::get<V>(fill);
                // Existing entries stay and only added ones take the fill value. With default 5
                // and tab_size 3, growing {1, 2} to four entries gives {1, 2, 5, 5}; shrinking
                // drops entries from the end.
                v.resize(static_cast<std::size_t>(n), d.empty() ? typename V::value_type() : d.front());
            }
        },
        slot(id)->values);
    changed(id);
    return true;
}

bool IParamBlock2::Append(ParamID id, const std::string& v) {
    const ParamDef* def = desc_->GetParamDef(id);
    // The test of def comes first so that slot(id) is dereferenced only for a known id.
    auto* strings =
        def && IsTabType(def->type) ? std::get_if<std::vector<std::string>>(&slot(id)->values) : nullptr;
    if (!strings)
        return false;
    strings->push_back(v);
    changed(id);
    return true;
}

// The table's element type decides the conversion, and the range is applied to the new entry just
// as for SetValue().
bool IParamBlock2::Append(ParamID id, int v) {
    const ParamDef* def = desc_->GetParamDef(id);
    if (!def || !IsTabType(def->type))
        return false;
    Slot* s = slot(id);
    if (auto* ints = std::get_if<std::vector<int>>(&s->values))
        ints->push_back(static_cast<int>(std::lround(clampTo(*def, static_cast<float>(v)))));
    else if (auto* floats = std::get_if<std::vector<float>>(&s->values))
        floats->push_back(clampTo(*def, static_cast<float>(v)));
    else
        return false;
    changed(id);
    return true;
}

// Float tables are tried first; an int table takes the clamped value rounded, so 2.6 is appended
// as 3 when the range allows it.
bool IParamBlock2::Append(ParamID id, float v) {
    const ParamDef* def = desc_->GetParamDef(id);
    if (!def || !IsTabType(def->type))
        return false;
    Slot* s = slot(id);
    if (auto* floats = std::get_if<std::vector<float>>(&s->values))
        floats->push_back(clampTo(*def, v));
    else if (auto* ints = std::get_if<std::vector<int>>(&s->values))
        ints->push_back(static_cast<int>(std::lround(clampTo(*def, v))));
    else
        return false;
    changed(id);
    return true;
}

// Removes the entries from start up to but not including start + num: on {10, 20, 30, 40}, start 1
// and num 2 leave {10, 40}. A range reaching past the end is refused whole, and num 0 removes
// nothing but still notifies.
bool IParamBlock2::Delete(ParamID id, int start, int num) {
    const ParamDef* def = desc_->GetParamDef(id);
    if (!def || !IsTabType(def->type) || start < 0 || num < 0 || start + num > Count(id))
        return false;
    std::visit(
        [&](auto& v) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                v.erase(v.begin() + start, v.begin() + start + num);
        },
        slot(id)->values);
    changed(id);
    return true;
}

void IParamBlock2::ResetAll() {
    // Assigns the slots directly instead of calling Reset() for each, which would send a message
    // per parameter while the block is half reset.
    for (std::size_t i = 0; i < slots_.size(); ++i)
        slots_[i].values = defaults(desc_->paramdefs[i]);
    DeleteAllRefs();
    NotifyWholeBlockChanged();
}

bool IParamBlock2::Reset(ParamID id) {
    const ParamDef* def = desc_->GetParamDef(id);
    if (!def)
        return false;
    Slot* s = slot(id);
    s->values = defaults(*def);
    // An owner's-reference parameter has refSlot -1, so its object stays where it is.
    if (s->refSlot >= 0)
        DeleteReference(s->refSlot);
    changed(id);
    return true;
}

bool IParamBlock2::CopyValuesFrom(const IParamBlock2& other) {
    // Compares descriptor identity, not content. The same descriptor guarantees equal slot and
    // reference counts and matching kinds, which the unchecked indexing below needs.
    if (other.desc_ != desc_)
        return false;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        slots_[i].values = other.slots_[i].values;
    // Goes through MakeRefByID() rather than copying refs_, so the replacement passes through the
    // reference system.
    for (std::size_t i = 0; i < refs_.size(); ++i)
        MakeRefByID(FOREVER, static_cast<int>(i), other.refs_[i]);
    // Owner's references are outside refs_ and need their own pass. They are read through the
    // other block's owner; if that block is detached the read gives null, and this owner's slot is
    // given null.
    for (const ParamDef& def : desc_->paramdefs)
        if ((def.flags & P_OWNERS_REF) && owner_)
            owner_->ReplaceReference(def.ref_no, other.GetReferenceTarget(def.ID));
    NotifyWholeBlockChanged();
    return true;
}

ReferenceTarget* IParamBlock2::GetReference(int i) {
    return i >= 0 && i < NumRefs() ? refs_[static_cast<std::size_t>(i)] : nullptr;
}

// A bare pointer store without a change message; use SetValue() to change a parameter so that
// dependents hear of it.
void IParamBlock2::SetReference(int i, ReferenceTarget* target) {
    if (i >= 0 && i < NumRefs())
        refs_[static_cast<std::size_t>(i)] = target;
}

RefResult IParamBlock2::NotifyRefChanged(const Interval& changeInt, ReferenceTarget*, PartID& part,
                                         RefMessage message) {
    // The interval and part pass on unchanged, and the dependents' result is returned. Other
    // messages stop at the block and count as handled.
    if (message == REFMSG_CHANGE)
        return NotifyDependents(changeInt, part, message);
    return RefResult::SUCCEED;
}

// Points at the live slot, so later writes show through it. The slot itself stays put for the
// block's lifetime, since slots_ does not grow after construction.
const IParamBlock2::Values* IParamBlock2::StoredValues(ParamID id) const {
    const Slot* s = slot(id);
    return s ? &s->values : nullptr;
}

bool IParamBlock2::RestoreValues(ParamID id, Values values) {
    const ParamDef* def = desc_->GetParamDef(id);
    if (!def)
        return false;
    Slot* s = slot(id);
    // Comparing variant indexes demands the exact storage kind: floats are not converted for an
    // int parameter. Reference parameters match as monostate and are refused separately.
    if (values.index() != s->values.index() || std::holds_alternative<std::monostate>(values))
        return false;
    const int n = std::visit(
        [](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return 0;
            else
                return static_cast<int>(v.size());
        },
        values);
    // Protects the one-entry rule behind Count(): with an empty vector, SetValue() would accept
    // index 0 and write outside it.
    if (!IsTabType(def->type) && n != 1)
        return false;
    s->values = std::move(values);
    return true;
}

// -1 must be set before the message goes out, because dependents may ask LastNotifyParamID() while
// handling it.
void IParamBlock2::NotifyWholeBlockChanged() {
    lastNotify_ = -1;
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    refreshMaps();
}

// The common last step of single-parameter writes. The id is recorded before notifying, and
// rollouts refresh after the dependents have reacted.
void IParamBlock2::changed(ParamID id) {
    lastNotify_ = id;
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    refreshMaps();
}

// Blocks come back in descriptor order, but positions can differ from descriptor indexes: if the
// second of three lacks P_AUTO_CONSTRUCT, the third one's block is at index 1. A null cd gives an
// empty list.
std::vector<std::unique_ptr<IParamBlock2>> CreateParamBlocks(ClassDesc2* cd, ReferenceMaker* owner) {
    std::vector<std::unique_ptr<IParamBlock2>> blocks;
    if (!cd)
        return blocks;
    for (int i = 0; i < cd->NumParamBlockDescs(); ++i) {
        ParamBlockDesc2* desc = cd->GetParamBlockDesc(i);
        if (!(desc->flags & P_AUTO_CONSTRUCT))
            continue;
        auto block = std::make_unique<IParamBlock2>(desc, owner);
        // The owner's slot receives a plain pointer; moving the unique_ptr afterwards does not
        // move the block, so the pointer remains valid. A negative ref_no leaves the block out of
        // the owner's slots, though it is still returned.
        if (owner && desc->ref_no >= 0)
            owner->ReplaceReference(desc->ref_no, block.get());
        blocks.push_back(std::move(block));
    }
    return blocks;
}
