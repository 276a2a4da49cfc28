/*
 * Checks how makers and targets stay linked: MakeRefByID puts a target in a slot and makes the
 * maker one of its dependents, and NotifyDependents then reaches the makers through
 * NotifyRefChanged. The Maker double stores its slots in a plain array and appends each message it
 * gets, so the counts checked are running totals over a whole test, not counts per notification.
 */
#include <vector>

#include <gtest/gtest.h>

#include "host/core/reference.h"

namespace {

class Target : public ReferenceTarget {
public:
    Class_ID ClassID() const override { return Class_ID(1, 1); }
    SClass_ID SuperClassID() const override { return REF_TARGET_CLASS_ID; }
};

// A maker with two slots that records what it is told.
class Maker : public ReferenceMaker {
public:
    Class_ID ClassID() const override { return Class_ID(1, 2); }
    SClass_ID SuperClassID() const override { return REF_TARGET_CLASS_ID; }
    int NumRefs() override { return 2; }
    ReferenceTarget* GetReference(int i) override { return refs[i]; }
    RefResult NotifyRefChanged(const Interval&, ReferenceTarget* t, PartID& part, RefMessage msg) override {
        messages.push_back({t, part, msg});
        return RefResult::SUCCEED;
    }
    struct Msg {
        ReferenceTarget* target;
        PartID part;
        RefMessage msg;
    };
    std::vector<Msg> messages;
    // The size has to match NumRefs. Access is unchecked, so an index other than 0 or 1 must be
    // turned down before SetReference or GetReference is called.
    ReferenceTarget* refs[2] = {nullptr, nullptr};

protected:
    void SetReference(int i, ReferenceTarget* t) override { refs[i] = t; }
};

TEST(References, ChangeMessagesReachEveryMakerOnce) {
    Target t;
    Maker a, b;
    a.MakeRefByID(FOREVER, 0, &t);
    a.MakeRefByID(FOREVER, 1, &t);
    // The makers are linked differently on purpose: a fills both slots with t, b only one, yet a
    // single notification must give one message to each.
    b.MakeRefByID(FOREVER, 1, &t);
    t.NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);
    ASSERT_EQ(a.messages.size(), 1u);
    EXPECT_EQ(a.messages[0].part, PART_GEOM);
    ASSERT_EQ(b.messages.size(), 1u);
    a.DeleteReference(0);
    t.NotifyDependents(FOREVER, PART_TM, REFMSG_CHANGE);
    EXPECT_EQ(a.messages.size(), 2u) << "slot 1 still refers to the target";
    a.DeleteAllRefs();
    t.NotifyDependents(FOREVER, PART_TM, REFMSG_CHANGE);
    EXPECT_EQ(a.messages.size(), 2u);
    // b stayed linked through all three notifications, while a missed the third after
    // DeleteAllRefs.
    EXPECT_EQ(b.messages.size(), 3u);
}

TEST(References, DeletedTargetClearsSlotsOfItsMakers) {
    Maker m;
    {
        // The inner scope destroys t while m is still alive, so the message and the cleared slot
        // come from the target's destruction.
        Target t;
        m.MakeRefByID(FOREVER, 0, &t);
    }
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].msg, REFMSG_TARGET_DELETED);
    EXPECT_EQ(m.refs[0], nullptr);
}

// A shared object of a big scene has thousands of makers joining and leaving: the ones that stay
// keep the order they joined in, one that joins again goes last, and a maker that lets go while
// an earlier one is told is not told.
TEST(References, MakersKeepTheirOrderThroughManyComingsAndGoings) {
    Target t;
    // Sized once and never grown: the target's list of dependents is compared by address, and a
    // reallocation would move the makers.
    std::vector<Maker> makers(300);
    for (Maker& m : makers)
        m.MakeRefByID(FOREVER, 0, &t);
    // The first two hundred leave, then every third of the rest, then one comes back.
    for (std::size_t i = 0; i < 200; ++i)
        makers[i].DeleteReference(0);
    // Takes out 200, 203 and so on up to 299, which is 34 makers, so 66 of the last hundred stay.
    for (std::size_t i = 200; i < makers.size(); i += 3)
        makers[i].DeleteReference(0);
    makers[7].MakeRefByID(FOREVER, 1, &t);
    std::vector<ReferenceMaker*> expected;
    for (std::size_t i = 200; i < makers.size(); ++i)
        if ((i - 200) % 3 != 0)
            expected.push_back(&makers[i]);
    expected.push_back(&makers[7]);
    EXPECT_EQ(t.Dependents(), expected);
    t.NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);
    for (std::size_t i = 0; i < makers.size(); ++i)
        EXPECT_EQ(makers[i].messages.size(), (i >= 200 && (i - 200) % 3 != 0) || i == 7 ? 1u : 0u)
            << "maker " << i;

    class Leaver : public Maker {
    public:
        Maker* next = nullptr;
        RefResult NotifyRefChanged(const Interval& i, ReferenceTarget* target, PartID& part,
                                   RefMessage msg) override {
            // Runs before the message is recorded, so the list of dependents changes while
            // NotifyDependents is still going through it.
            next->DeleteAllRefs();
            return Maker::NotifyRefChanged(i, target, part, msg);
        }
    } leaver;
    Target u;
    Maker told, dropped;
    leaver.next = &dropped;
    told.MakeRefByID(FOREVER, 0, &u);
    leaver.MakeRefByID(FOREVER, 0, &u);
    // Linked after leaver, so its turn has not come when leaver drops it.
    dropped.MakeRefByID(FOREVER, 0, &u);
    u.NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);
    EXPECT_EQ(told.messages.size(), 1u);
    EXPECT_EQ(leaver.messages.size(), 1u);
    EXPECT_TRUE(dropped.messages.empty());
    EXPECT_EQ(u.Dependents(), (std::vector<ReferenceMaker*>{&told, &leaver}));
}

TEST(References, SlotOutOfRangeFails) {
    Target t;
    Maker m;
    EXPECT_EQ(m.MakeRefByID(FOREVER, 2, &t), RefResult::FAIL);
    EXPECT_EQ(m.MakeRefByID(FOREVER, -1, &t), RefResult::FAIL);
}

} // namespace
