#pragma once
// Parameter blocks: the stored values of one block of a plug-in object, laid out by its
// ParamBlockDesc2.
//
// A block is a ReferenceTarget held in a reference slot of its owner (ParamBlockDesc2::ref_no),
// so every change reaches the owner as REFMSG_CHANGE with the block as target and
// LastNotifyParamID() naming the parameter. The owner keeps the block alive (CreateParamBlocks
// hands it over as a unique_ptr) and, in its destructor, drops its references (DeleteAllRefs)
// before the blocks go, so that no change message reaches a half-destroyed owner.
//
// Values are not animated: the time arguments are accepted for the host's calling convention and
// every value holds forever. Reference parameters (materials, texture maps, nodes) are borrowed:
// with P_OWNERS_REF they are the owner's own reference slot, otherwise a reference slot of the
// block; the scene owns the objects.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host/api.h"
#include "host/core/reference.h"
#include "host/math/color.h"
#include "host/math/point.h"
#include "host/plugin/paramblock_desc.h"
#include "host/ui/win_types.h"

class ClassDesc2;
class INode;
class IParamMap2;
class ParamMap2UserDlgProc;
struct DialogTemplate;
class Mtl;
class Texmap;

constexpr SClass_ID PARAMETER_BLOCK2_CLASS_ID = 0x83;
constexpr Class_ID PARAMBLOCK2_CLASS_ID(0x83, 0);

class HOST_API IParamBlock2 : public ReferenceTarget {
public:
    // A block of `desc` (not null, outlives the block) with every parameter at its default, for
    // `owner` (may be null for a detached block; owner's-reference parameters then read null).
    IParamBlock2(ParamBlockDesc2* desc, ReferenceMaker* owner);
    ~IParamBlock2() override;

    Class_ID ClassID() const override { return PARAMBLOCK2_CLASS_ID; }
    SClass_ID SuperClassID() const override { return PARAMETER_BLOCK2_CLASS_ID; }
    std::string GetClassName() const override { return "ParamBlock2"; }

    ParamBlockDesc2* GetDesc() const { return desc_; }
    BlockID ID() const { return desc_->ID; }
    ReferenceMaker* GetOwner() const { return owner_; }
    void SetOwner(ReferenceMaker* owner) { owner_ = owner; }

    int NumParams() const { return desc_->Count(); }
    // TYPE_VOID for an unknown id.
    ParamType2 GetParameterType(ParamID id) const;

    // Reads; `tabIndex` selects the entry of a table parameter. An unknown id, an index outside
    // the table or a parameter of an unrelated type reads as zero, black, empty or null. Ints and
    // floats convert into each other; bools read as 0 or 1.
    int GetInt(ParamID id, TimeValue t = 0, int tabIndex = 0) const;
    float GetFloat(ParamID id, TimeValue t = 0, int tabIndex = 0) const;
    Color GetColor(ParamID id, TimeValue t = 0, int tabIndex = 0) const;
    Point3 GetPoint3(ParamID id, TimeValue t = 0, int tabIndex = 0) const;
    std::string GetStr(ParamID id, TimeValue t = 0, int tabIndex = 0) const;
    Mtl* GetMtl(ParamID id, TimeValue t = 0, int tabIndex = 0) const;
    Texmap* GetTexmap(ParamID id, TimeValue t = 0, int tabIndex = 0) const;
    INode* GetINode(ParamID id, TimeValue t = 0, int tabIndex = 0) const;
    ReferenceTarget* GetReferenceTarget(ParamID id, TimeValue t = 0, int tabIndex = 0) const;

    // The same reads in the host's out-parameter form: false (value untouched) for an unknown id
    // or a type that does not convert; `valid` is intersected with the value's validity (FOREVER).
    bool GetValue(ParamID id, TimeValue t, int& v, Interval& valid, int tabIndex = 0) const;
    bool GetValue(ParamID id, TimeValue t, float& v, Interval& valid, int tabIndex = 0) const;
    bool GetValue(ParamID id, TimeValue t, Color& v, Interval& valid, int tabIndex = 0) const;
    bool GetValue(ParamID id, TimeValue t, Point3& v, Interval& valid, int tabIndex = 0) const;
    bool GetValue(ParamID id, TimeValue t, std::string& v, Interval& valid, int tabIndex = 0) const;
    bool GetValue(ParamID id, TimeValue t, Mtl*& v, Interval& valid, int tabIndex = 0) const;
    bool GetValue(ParamID id, TimeValue t, Texmap*& v, Interval& valid, int tabIndex = 0) const;

    // Writes, then notifies the dependents (the owner) with REFMSG_CHANGE. Int and float values
    // convert into each other (floats are rounded for int parameters) and are clamped into the
    // parameter's range. False (nothing changed, nothing sent) for an unknown id, an index
    // outside the table or a value of the wrong kind (a texture map for a material parameter).
    bool SetValue(ParamID id, TimeValue t, int v, int tabIndex = 0);
    bool SetValue(ParamID id, TimeValue t, bool v, int tabIndex = 0) {
        return SetValue(id, t, v ? 1 : 0, tabIndex);
    }
    bool SetValue(ParamID id, TimeValue t, float v, int tabIndex = 0);
    bool SetValue(ParamID id, TimeValue t, double v, int tabIndex = 0) {
        return SetValue(id, t, static_cast<float>(v), tabIndex);
    }
    bool SetValue(ParamID id, TimeValue t, const Color& v, int tabIndex = 0);
    bool SetValue(ParamID id, TimeValue t, const Point3& v, int tabIndex = 0);
    bool SetValue(ParamID id, TimeValue t, const std::string& v, int tabIndex = 0);
    bool SetValue(ParamID id, TimeValue t, const char* v, int tabIndex = 0) {
        return SetValue(id, t, std::string(v ? v : ""), tabIndex);
    }
    bool SetValue(ParamID id, TimeValue t, Mtl* v, int tabIndex = 0);
    bool SetValue(ParamID id, TimeValue t, Texmap* v, int tabIndex = 0);
    bool SetValue(ParamID id, TimeValue t, INode* v, int tabIndex = 0);

    // Table parameters: entry count (1 for other parameters, 0 for unknown ids), resizing (new
    // entries take the default), appending and deleting. False for non-table parameters.
    int Count(ParamID id) const;
    bool SetCount(ParamID id, int n);
    bool Append(ParamID id, const std::string& v);
    bool Append(ParamID id, int v);
    bool Append(ParamID id, float v);
    bool Delete(ParamID id, int start, int num);

    // Every parameter back to its default (tables to their creation size), the block's own
    // references cleared; owner's-reference parameters are left to the owner. One change message.
    void ResetAll();
    // One parameter back to its default.
    bool Reset(ParamID id);
    // Copies every value of `other` (a block of the same descriptor) into this block, references
    // included; false when the descriptors differ. One change message.
    bool CopyValuesFrom(const IParamBlock2& other);

    // The open rollout `map` of this block (host/plugin/parammap.h), or null. Open rollouts show
    // every change of the block.
    IParamMap2* GetMap(MapID map = 0) const;

    // The parameter of the last change message; -1 when a whole-block change (reset, copy, load).
    ParamID LastNotifyParamID() const { return lastNotify_; }

    // References held by the block itself: one slot per reference parameter without P_OWNERS_REF,
    // in table order.
    int NumRefs() override { return static_cast<int>(refs_.size()); }
    ReferenceTarget* GetReference(int i) override;
    // A referenced object changed: pass the message on to the owner.
    RefResult NotifyRefChanged(const Interval& changeInt, ReferenceTarget* target, PartID& part,
                               RefMessage message) override;

    // The stored values as chunks (host/core/chunks.h): a header chunk with the block id, then
    // one chunk per parameter that is neither a reference nor P_TRANSIENT (id, type, entry count,
    // values). References are saved with the reference slots of the owner and of the block.
    IOResult Save(ISave* isave) override;
    // Reads what Save wrote, chunks in any order. A header of another block is IO_ERROR;
    // parameters this block does not have, or whose stored type differs from the descriptor's (a
    // plug-in of another version), are skipped. Values are applied only when the whole stream
    // read cleanly, then one change message goes to the owner.
    IOResult Load(ILoad* iload) override;

    // The stored values of one parameter, for serialisation: ints (int, bool, index), floats,
    // colours, points or strings, one entry per table entry; monostate for reference parameters.
    using Values = std::variant<std::monostate, std::vector<int>, std::vector<float>, std::vector<Color>,
                                std::vector<Point3>, std::vector<std::string>>;
    const Values* StoredValues(ParamID id) const;
    // Replaces the stored values of parameter `id` without notifying (loading); false when the
    // kind does not match the parameter's or a non-table parameter is given other than one entry.
    bool RestoreValues(ParamID id, Values values);
    // Sends one whole-block change message (after a series of RestoreValues).
    void NotifyWholeBlockChanged();

protected:
    void SetReference(int i, ReferenceTarget* target) override;

private:
    struct Slot {
        Values values;
        int refSlot = -1; // block reference slot of a reference parameter without P_OWNERS_REF
    };
    const Slot* slot(ParamID id) const;
    Slot* slot(ParamID id);
    static Values defaults(const ParamDef& def);
    bool setReferenceParam(ParamID id, ReferenceTarget* target, ParamType2 kind, int tabIndex);
    void changed(ParamID id);

    friend class IParamMap2;
    friend IParamMap2* CreateParamMap2(IParamBlock2*, const DialogTemplate&, HWND, ParamMap2UserDlgProc*,
                                       MapID);
    void refreshMaps();

    ParamBlockDesc2* desc_;
    ReferenceMaker* owner_;
    std::vector<IParamMap2*> maps_; // open rollouts, not owned
    std::vector<Slot> slots_;       // in table order
    std::vector<ReferenceTarget*> refs_;
    ParamID lastNotify_ = -1;
};

// Makes every auto-construct block (P_AUTO_CONSTRUCT) of `cd` for `owner` and puts each into the
// owner's reference slot given by its descriptor (ReplaceReference). The owner keeps the
// returned blocks alive; see the ownership note at the top of this file.
HOST_API std::vector<std::unique_ptr<IParamBlock2>> CreateParamBlocks(ClassDesc2* cd, ReferenceMaker* owner);
