/*
 * Keeps the two ends of a reference in step: the maker's slot and held_ on one side, the target's
 * makers_ and makerPlaces_ on the other. The maker's slot operations funnel into MakeRefByID,
 * which detaches the old target before attaching the new one. Messages walk a snapshot of the
 * makers, so a maker can change its references while it is told. Both destructors undo the
 * registrations, and changeCount moves with this activity.
 */
#include "host/core/reference.h"

#include <algorithm>

namespace {
std::uint64_t changeCount = 0;
} // namespace

std::uint64_t ReferenceChangeCount() {
    return changeCount;
}

Animatable::~Animatable() = default;

ReferenceMaker::~ReferenceMaker() {
    for (ReferenceTarget* t : held_)
        t->removeMaker(this);
}

RefResult ReferenceMaker::MakeRefByID(const Interval&, int which, ReferenceTarget* target) {
    if (which < 0 || which >= NumRefs())
        return RefResult::FAIL;
    ++changeCount;
    if (ReferenceTarget* old = GetReference(which)) {
        if (old == target)
            return RefResult::SUCCEED;
        // Emptied before the scan, so this slot doesn't count itself. With T in slots 0 and 2,
        // clearing 0 still finds T in 2 and the registration stays.
        SetReference(which, nullptr);
        // Another slot of ours may still point at the old target.
        bool stillHeld = false;
        for (int i = 0; i < NumRefs(); ++i)
            stillHeld = stillHeld || GetReference(i) == old;
        if (!stillHeld) {
            old->removeMaker(this);
            held_.erase(std::remove(held_.begin(), held_.end(), old), held_.end());
        }
    }
    SetReference(which, target);
    if (target) {
        target->addMaker(this);
        if (std::find(held_.begin(), held_.end(), target) == held_.end())
            held_.push_back(target);
    }
    return RefResult::SUCCEED;
}

RefResult ReferenceMaker::ReplaceReference(int which, ReferenceTarget* target) {
    return MakeRefByID(FOREVER, which, target);
}

RefResult ReferenceMaker::DeleteReference(int which) {
    return MakeRefByID(FOREVER, which, nullptr);
}

RefResult ReferenceMaker::DeleteAllRefs() {
    for (int i = 0; i < NumRefs(); ++i)
        DeleteReference(i);
    return RefResult::SUCCEED;
}

ReferenceTarget::~ReferenceTarget() {
    ++changeCount;
    // Copy: a maker may drop its reference (and so edit makers_) while it is told.
    const std::vector<ReferenceMaker*> makers = Dependents();
    for (ReferenceMaker* m : makers) {
        PartID part = PART_ALL;
        m->NotifyRefChanged(FOREVER, this, part, REFMSG_TARGET_DELETED);
        // Cleared only after the message, so the maker can still look up which slots hold the
        // dying target while handling it.
        for (int i = 0; i < m->NumRefs(); ++i)
            if (m->GetReference(i) == this)
                m->SetReference(i, nullptr);
        m->held_.erase(std::remove(m->held_.begin(), m->held_.end(), this), m->held_.end());
    }
    makers_.clear();
    makerPlaces_.clear();
}

RefResult ReferenceTarget::NotifyDependents(const Interval& changeInt, PartID part, RefMessage message) {
    ++changeCount;
    const std::vector<ReferenceMaker*> makers = Dependents();
    for (ReferenceMaker* m : makers) {
        if (makerPlaces_.count(m) == 0)
            continue; // it let go while an earlier maker was told
        // Taken by reference in the call, so a fresh copy keeps one maker's edits from reaching
        // the next.
        PartID p = part;
        if (m->NotifyRefChanged(changeInt, this, p, message) == RefResult::STOP)
            return RefResult::STOP;
    }
    return RefResult::SUCCEED;
}

std::vector<ReferenceMaker*> ReferenceTarget::Dependents() const {
    std::vector<ReferenceMaker*> makers;
    makers.reserve(makerPlaces_.size());
    for (ReferenceMaker* m : makers_)
        if (m)
            makers.push_back(m);
    return makers;
}

void ReferenceTarget::addMaker(ReferenceMaker* m) {
    // A second slot pointing here changes nothing: emplace fails and the maker keeps its first
    // place.
    if (makerPlaces_.emplace(m, makers_.size()).second)
        makers_.push_back(m);
}

void ReferenceTarget::removeMaker(ReferenceMaker* m) {
    const auto found = makerPlaces_.find(m);
    if (found == makerPlaces_.end())
        return;
    makers_[found->second] = nullptr;
    makerPlaces_.erase(found);
    // With 3 live makers the list is squeezed at 15 places (15 > 14). Indices shift then, so the
    // live makers' places are rewritten.
    if (makers_.size() > 2 * makerPlaces_.size() + 8) {
        makers_ = Dependents();
        for (std::size_t i = 0; i < makers_.size(); ++i)
            makerPlaces_[makers_[i]] = i;
    }
}
