#pragma once
// The host's action tables: named commands of the user interface (view switches and the like),
// each with a command id and a description text, and one callback per table that the host asks
// first when a command runs. A plug-in may install its own callback and hands the previous one
// back when it is done; it passes the commands it does not handle to that previous one.

#include <string>
#include <vector>

#include "host/ui/win_types.h"

class ActionCallback {
public:
    virtual ~ActionCallback() = default;
    // True when the command was handled (the host then does nothing more with it).
    virtual BOOL ExecuteAction(int id) = 0;
};

struct ActionItem {
    int id = 0;
    std::string description; // "Front View", "Left View", ...
};

// Owned by the host for its whole run; the callback is borrowed (null: none).
struct ActionTable {
    std::string name; // table 0 is "Main UI"
    std::vector<ActionItem> items;
    ActionCallback* callback = nullptr;
};
