#pragma once
// What the four engine-material classes share: a row of sub-object references followed by the
// parameter block's reference, the block itself, the validity interval and the base material
// chunk.
//
// References 0 to kSubs - 1 are the sub-objects (materials or texture maps, by `SubKind`),
// reference kSubs the parameter block; asking for a reference beyond the last sub-object gives
// the block. A slot accepts only objects of its family: anything else offered to it leaves the
// slot empty (the scene document reports that). The object owns its block; the sub-objects are
// the scene's.

#include <memory>
#include <vector>

#include "host/core/remap_dir.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/paramblock.h"
#include "host/plugin/parammap.h"
#include "host/scene/material.h"
#include "host/scene/texmap.h"

class IMtlParams;
class ParamDlg;

namespace gesso {

// The panels of a Gesso object in the material editor (enginematerial/panels/gesso_panels.cpp).
ParamDlg* createPanels(MtlBase& object, IMtlParams* imp);

// Chunk of the base material data (the object's name).
constexpr USHORT kBaseMaterialChunk = 0x4000;

template <typename Base, typename SubKind, int kSubs> class GessoObject : public Base {
public:
    ~GessoObject() override { this->DeleteAllRefs(); }

    int NumRefs() override { return kSubs + 1; }
    ReferenceTarget* GetReference(int i) override {
        if (i >= 0 && i < kSubs)
            return subs_[i];
        return i >= kSubs ? pblock_ : nullptr;
    }
    int NumParamBlocks() override { return 1; }
    IParamBlock2* GetParamBlock(int i) override { return i == 0 ? pblock_ : nullptr; }
    IParamBlock2* GetParamBlockByID(short id) override { return id == 0 ? pblock_ : nullptr; }
    IParamBlock2* block() const { return pblock_; }

    // The sub-object in slot i, or null (also outside the slots).
    SubKind* sub(int i) const { return i >= 0 && i < kSubs ? subs_[i] : nullptr; }
    // Replaces slot i (an object of another family leaves it empty) and empties the validity.
    void setSub(int i, SubKind* s) {
        if (i < 0 || i >= kSubs)
            return;
        this->ReplaceReference(i, s);
        validity_ = NEVER;
        // The slot's pick button shows the new object's name.
        for (MapID m = 0; pblock_ && m < static_cast<MapID>(pblock_->GetDesc()->maps.size()); ++m)
            if (IParamMap2* map = pblock_->GetMap(m))
                map->Invalidate();
    }

    // Every rollout of the object's block, with the panel code of its class.
    ParamDlg* CreateParamDlg(HWND, IMtlParams* imp) override { return createPanels(*this, imp); }

    Interval Validity(TimeValue) override { return validity_; }
    // The objects' values never animate; a stale interval is rebuilt from the sub-objects'.
    void Update(TimeValue t, Interval& valid) override {
        if (validity_.Empty()) {
            Interval v = FOREVER;
            for (SubKind* s : subs_)
                if (s)
                    s->Update(t, v);
            validity_ = v;
        }
        valid &= validity_;
    }

    void Reset() override {
        for (int i = 0; i < kSubs; ++i)
            this->DeleteReference(i);
        validity_ = NEVER;
        pblock_->ResetAll();
        resetOwn();
    }

    RefResult NotifyRefChanged(const Interval&, ReferenceTarget* target, PartID&,
                               RefMessage message) override {
        if (message == REFMSG_CHANGE && target == pblock_)
            validity_ = NEVER;
        return RefResult::SUCCEED;
    }

    IOResult Save(ISave* isave) override {
        isave->BeginChunk(kBaseMaterialChunk);
        isave->WriteCString(this->GetName());
        if (isave->EndChunk() != IO_OK)
            return IO_ERROR;
        return saveOwn(*isave);
    }
    IOResult Load(ILoad* iload) override {
        IOResult r;
        while ((r = iload->OpenChunk()) == IO_OK) {
            if (iload->CurChunkID() == kBaseMaterialChunk) {
                std::string name;
                if (iload->ReadCString(name) != IO_OK)
                    return IO_ERROR;
                this->SetName(name);
            } else if (loadOwnChunk(*iload) != IO_OK) {
                return IO_ERROR;
            }
            if (iload->CloseChunk() != IO_OK)
                return IO_ERROR;
        }
        if (r != IO_END)
            return IO_ERROR;
        return loadFinished();
    }

    MtlBase* Clone(RemapDir& remap) override {
        auto* copy = static_cast<GessoObject*>(static_cast<Animatable*>(classDesc().Create(false)));
        copy->SetName(this->GetName());
        copy->pblock_->CopyValuesFrom(*pblock_);
        for (int i = 0; i < kSubs; ++i)
            copy->setSub(i, dynamic_cast<SubKind*>(remap.CloneRef(subs_[i])));
        copyOwnTo(*copy);
        return copy;
    }

protected:
    // Makes the block of `cd` (whose descriptor is attached already) in reference kSubs.
    void makeBlock() { blocks_ = CreateParamBlocks(&classDesc(), this); }
    virtual ClassDesc2& classDesc() = 0;
    // Class-specific parts of reset, save, load and clone.
    virtual void resetOwn() {}
    virtual IOResult saveOwn(ISave&) { return IO_OK; }
    // Reads the open chunk when it is one of the class's own; other chunks are skipped.
    virtual IOResult loadOwnChunk(ILoad&) { return IO_OK; }
    virtual IOResult loadFinished() { return IO_OK; }
    virtual void copyOwnTo(GessoObject&) {}

    void SetReference(int i, ReferenceTarget* target) override {
        if (i >= 0 && i < kSubs)
            subs_[i] = dynamic_cast<SubKind*>(target);
        else if (i == kSubs)
            pblock_ = dynamic_cast<IParamBlock2*>(target);
    }

    Interval validity_ = NEVER;

private:
    std::vector<std::unique_ptr<IParamBlock2>> blocks_;
    SubKind* subs_[kSubs] = {};
    IParamBlock2* pblock_ = nullptr;
};

} // namespace gesso
