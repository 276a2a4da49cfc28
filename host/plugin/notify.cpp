/*
 * Keeps one shared list of handler registrations and calls those that match a broadcast code. The
 * list takes no lock, so all calls must come from one thread. A broadcast walks a copy but
 * consults the live list before each call.
 */
#include "host/plugin/notify.h"

#include <algorithm>
#include <vector>

namespace {
struct Registration {
    NOTIFYPROC proc;
    void* param;
    int code;
    bool operator==(const Registration& o) const {
        return proc == o.proc && param == o.param && code == o.code;
    }
};

// Built on first use, so code that registers during static initialisation finds a constructed
// list.
std::vector<Registration>& registrations() {
    static std::vector<Registration> list;
    return list;
}
} // namespace

int RegisterNotification(NOTIFYPROC proc, void* param, int code) {
    if (!proc)
        return 0;
    auto& list = registrations();
    const Registration r{proc, param, code};
    if (std::find(list.begin(), list.end(), r) == list.end())
        list.push_back(r);
    return 1;
}

int UnRegisterNotification(NOTIFYPROC proc, void* param, int code) {
    auto& list = registrations();
    auto it = std::find(list.begin(), list.end(), Registration{proc, param, code});
    if (it == list.end())
        return 0;
    list.erase(it);
    return 1;
}

int UnRegisterNotification(NOTIFYPROC proc, void* param) {
    auto& list = registrations();
    const auto before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Registration& r) { return r.proc == proc && r.param == param; }),
               list.end());
    return static_cast<int>(before - list.size());
}

void BroadcastNotification(int code, void* callParam) {
    // A snapshot: handlers may register and unregister while they are called.
    std::vector<Registration> snapshot;
    for (const Registration& r : registrations())
        if (r.code == code)
            snapshot.push_back(r);
    for (const Registration& r : snapshot) {
        // If handler A unregisters B during the broadcast, B is still in the snapshot but gone
        // from the live list, so it is skipped.
        const auto& live = registrations();
        if (std::find(live.begin(), live.end(), r) == live.end())
            continue;
        // Rebuilt for each handler, so one that changes the struct does not affect the next.
        NotifyInfo info{code, callParam};
        r.proc(r.param, &info);
    }
}
