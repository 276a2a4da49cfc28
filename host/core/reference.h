#pragma once
// Animatables, references and change messages: how host objects tell the objects that hold
// references to them that they changed or went away.
//
// A ReferenceMaker holds numbered reference slots; a ReferenceTarget knows who refers to it.
// References never own: the scene owns its objects, and deleting a target first tells every
// maker (REFMSG_TARGET_DELETED) and clears their slots.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/api.h"
#include "host/core/chunks.h"
#include "host/types.h"

class BaseInterface;
class IParamBlock2;
class ReferenceTarget;

using PartID = ULONG;
using RefMessage = unsigned int;

enum class RefResult { SUCCEED, FAIL, DONTCARE, STOP };

// Parts of an object a change message is about. The numbers are the host's own: peers that
// watch the scene (the live viewport) test them by value.
constexpr PartID PART_TOPO = 0x1;
constexpr PartID PART_GEOM = 0x2;
constexpr PartID PART_TEXMAP = 0x4;
constexpr PartID PART_MTL = 0x8;
constexpr PartID PART_SELECT = 0x10;
constexpr PartID PART_DISPLAY = 0x80;
constexpr PartID PART_TM = 0x1000;
constexpr PartID PART_OBJ = PART_TOPO | PART_GEOM;
constexpr PartID PART_ALL = 0xFFFFFFFF;

// Change messages, by the host's numbers.
constexpr RefMessage REFMSG_REF_DELETED = 0x5;
constexpr RefMessage REFMSG_TARGET_DELETED = 0x20;
constexpr RefMessage REFMSG_CHANGE = 0x50;
constexpr RefMessage REFMSG_SUBANIM_STRUCTURE_CHANGED = 0x70;
constexpr RefMessage REFMSG_NODE_SELECTION_CHANGED = 0x80;
constexpr RefMessage REFMSG_NODE_NAMECHANGE = 0xE0;
constexpr RefMessage REFMSG_NODE_MATERIAL_CHANGED = 0x102;
// A material is about to be replaced by another wherever the scene uses it: sent to the replaced
// material's dependents, the part carrying the replacing Mtl* (a PartID holds a pointer).
constexpr RefMessage REFMSG_MATERIAL_REPLACED = 0x14098;
// Plug-ins number their own messages from here up.
constexpr RefMessage REFMSG_USER = 0x00010000;

class HOST_API Animatable {
public:
    virtual ~Animatable();
    virtual Class_ID ClassID() const = 0;
    virtual SClass_ID SuperClassID() const = 0;
    virtual std::string GetClassName() const { return {}; }

    // Interfaces of the old numeric kind (skin 0x10000, physique 0x100100, ...): null when absent.
    virtual void* GetInterface(ULONG id) {
        (void)id;
        return nullptr;
    }
    virtual void ReleaseInterface(ULONG id, void* i) {
        (void)id;
        (void)i;
    }
    // Function-publishing and extension interfaces: null when absent.
    virtual BaseInterface* GetInterface(Interface_ID id) {
        (void)id;
        return nullptr;
    }

    // Parameter blocks of the object (host/plugin/paramblock.h): count, by index and by block id;
    // null when absent. The object owns its blocks.
    virtual int NumParamBlocks() { return 0; }
    virtual IParamBlock2* GetParamBlock(int i) {
        (void)i;
        return nullptr;
    }
    virtual IParamBlock2* GetParamBlockByID(short id) {
        (void)id;
        return nullptr;
    }
};

class HOST_API ReferenceMaker : public Animatable {
public:
    ~ReferenceMaker() override;

    virtual int NumRefs() { return 0; }
    virtual ReferenceTarget* GetReference(int i) {
        (void)i;
        return nullptr;
    }

    // Points slot `which` at `target` (null clears it) and registers this maker with the target.
    RefResult MakeRefByID(const Interval& validity, int which, ReferenceTarget* target);
    RefResult ReplaceReference(int which, ReferenceTarget* target);
    RefResult DeleteReference(int which);
    RefResult DeleteAllRefs();

    // A target in one of our slots changed or is being deleted.
    virtual RefResult NotifyRefChanged(const Interval& changeInt, ReferenceTarget* target, PartID& part,
                                       RefMessage message) = 0;

    // The object's own data in the scene document, as chunks (host/core/chunks.h). The host saves
    // references and parameter blocks itself; Load gets a fresh object of the same class and the
    // chunks its Save wrote. Both are borrowed for the call. Nothing to store: IO_OK.
    virtual IOResult Save(ISave* isave) {
        (void)isave;
        return IO_OK;
    }
    virtual IOResult Load(ILoad* iload) {
        (void)iload;
        return IO_OK;
    }

protected:
    // Stores the pointer in the slot; called by the reference operations above.
    virtual void SetReference(int i, ReferenceTarget* target) {
        (void)i;
        (void)target;
    }
    friend class ReferenceTarget;

private:
    // The targets this maker is registered with, so that it can detach itself when it is
    // destroyed (its slots can no longer be asked then).
    std::vector<ReferenceTarget*> held_;
};

// How many changes the reference system has seen in this process (change messages sent,
// references made or dropped, targets deleted). A cache of values evaluated from the scene holds
// while the count stays the same.
HOST_API std::uint64_t ReferenceChangeCount();

class HOST_API ReferenceTarget : public ReferenceMaker {
public:
    // Tells the makers that refer to this target first, then detaches them.
    ~ReferenceTarget() override;

    RefResult NotifyRefChanged(const Interval&, ReferenceTarget*, PartID&, RefMessage) override {
        return RefResult::SUCCEED;
    }
    // Sends the message to every maker that refers to this target, in the order they first
    // referred to it.
    RefResult NotifyDependents(const Interval& changeInt, PartID part, RefMessage message);
    // The makers that refer to this target, in that order.
    std::vector<ReferenceMaker*> Dependents() const;

private:
    friend class ReferenceMaker;
    void addMaker(ReferenceMaker* m);
    void removeMaker(ReferenceMaker* m);

    // A shared object or material of a big scene has thousands of makers: they are found by
    // pointer, and one that lets go leaves a null place, so that neither joining nor leaving
    // searches the list. Null places are squeezed out once they are the majority.
    std::vector<ReferenceMaker*> makers_;
    std::unordered_map<ReferenceMaker*, std::size_t> makerPlaces_;
};
