/*
 * Checks that broadcasts reach the handlers registered for their code, with the sender's pointer
 * passed along, and that handlers can be removed even while a broadcast runs. Registrations hold
 * raw pointers to a test's local objects, so they are removed before the test ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/plugin/notify.h"

namespace {

struct Log {
    std::vector<std::pair<int, void*>> calls;
    // Static so that it fits a plain function pointer; the Log comes back through param.
    static void record(void* param, NotifyInfo* info) {
        static_cast<Log*>(param)->calls.push_back({info->intcode, info->callParam});
    }
};

TEST(Notifications, HandlersGetTheirCodeAndEventData) {
    Log a, b;
    ASSERT_EQ(RegisterNotification(&Log::record, &a, NOTIFY_NODE_LINKED), 1);
    RegisterNotification(&Log::record, &a, NOTIFY_NODE_LINKED); // a second registration is one entry
    RegisterNotification(&Log::record, &b, NOTIFY_FILE_POST_OPEN);
    int node = 0;
    BroadcastNotification(NOTIFY_NODE_LINKED, &node);
    BroadcastNotification(NOTIFY_FILE_PRE_SAVE);
    ASSERT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(a.calls[0].first, NOTIFY_NODE_LINKED);
    EXPECT_EQ(a.calls[0].second, &node);
    EXPECT_TRUE(b.calls.empty());

    EXPECT_EQ(UnRegisterNotification(&Log::record, &a, NOTIFY_NODE_LINKED), 1);
    EXPECT_EQ(UnRegisterNotification(&Log::record, &a, NOTIFY_NODE_LINKED), 0);
    BroadcastNotification(NOTIFY_NODE_LINKED, &node);
    EXPECT_EQ(a.calls.size(), 1u);
    // Without a code the call still finds b's registration under NOTIFY_FILE_POST_OPEN.
    EXPECT_EQ(UnRegisterNotification(&Log::record, &b), 1);
    EXPECT_EQ(RegisterNotification(nullptr, &a, 3), 0);
}

// A handler that unregisters another one during a broadcast: the other is not called any more.
struct Remover {
    Log* victim;
    static void run(void* param, NotifyInfo*) {
        UnRegisterNotification(&Log::record, static_cast<Remover*>(param)->victim, NOTIFY_FILE_PRE_OPEN);
        UnRegisterNotification(&Remover::run, param, NOTIFY_FILE_PRE_OPEN);
    }
};

TEST(Notifications, HandlersMayUnregisterDuringABroadcast) {
    Log victim;
    Remover remover{&victim};
    // Registered first so that it runs before the victim in the same broadcast; the other way
    // round, victim would already have one call.
    RegisterNotification(&Remover::run, &remover, NOTIFY_FILE_PRE_OPEN);
    RegisterNotification(&Log::record, &victim, NOTIFY_FILE_PRE_OPEN);
    BroadcastNotification(NOTIFY_FILE_PRE_OPEN);
    EXPECT_TRUE(victim.calls.empty());
    BroadcastNotification(NOTIFY_FILE_PRE_OPEN);
    EXPECT_TRUE(victim.calls.empty());
}

} // namespace
