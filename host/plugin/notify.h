#pragma once
// Host notifications: plug-ins register a function for an event code and the host broadcasts the
// code (with event data) when the event happens.
//
// Handlers run synchronously on the host's thread, in registration order. A handler may register
// or unregister handlers while a broadcast runs: one unregistered during a broadcast is not
// called afterwards, one registered during it is called from the next broadcast on.

#include "host/api.h"

// Event codes.
constexpr int NOTIFY_VIEWPORT_CHANGE = 0x03;  // the active viewport changed
constexpr int NOTIFY_SYSTEM_PRE_RESET = 0x05; // before the scene is reset
constexpr int NOTIFY_SYSTEM_POST_RESET = 0x06;
constexpr int NOTIFY_SYSTEM_PRE_NEW = 0x07; // before a new scene replaces the current one
constexpr int NOTIFY_SYSTEM_POST_NEW = 0x08;
constexpr int NOTIFY_FILE_PRE_OPEN = 0x09;  // before a scene file is opened
constexpr int NOTIFY_FILE_POST_OPEN = 0x0A; // after a scene file was opened
constexpr int NOTIFY_FILE_PRE_SAVE = 0x0D;  // before the scene file is written
constexpr int NOTIFY_FILE_POST_SAVE = 0x0E;
constexpr int NOTIFY_SYSTEM_SHUTDOWN = 0x10; // the core interface is about to go (SetCOREInterface)
constexpr int NOTIFY_SYSTEM_STARTUP = 0x50;  // a core interface was installed (SetCOREInterface)
constexpr int NOTIFY_NODE_LINKED = 0x3B;     // callParam: the INode* that got a new parent
constexpr int NOTIFY_NODE_UNLINKED = 0x3C;   // callParam: the INode* that lost its parent

// What a handler is told: the code and the event's data (borrowed for the call, may be null).
struct NotifyInfo {
    int intcode = 0;
    void* callParam = nullptr;
};

// A handler; `param` is the value given at registration.
using NOTIFYPROC = void (*)(void* param, NotifyInfo* info);

// Registers `proc` with `param` for `code`; registering the same triple again keeps one entry.
// Returns 1, or 0 for a null proc.
HOST_API int RegisterNotification(NOTIFYPROC proc, void* param, int code);
// Removes the triple; returns 1 when it was registered, else 0.
HOST_API int UnRegisterNotification(NOTIFYPROC proc, void* param, int code);
// Removes `proc` with `param` for every code; returns the number of entries removed.
HOST_API int UnRegisterNotification(NOTIFYPROC proc, void* param);
// Calls every handler registered for `code` with `callParam`.
HOST_API void BroadcastNotification(int code, void* callParam = nullptr);
