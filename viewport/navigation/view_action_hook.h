#pragma once
// The host's view-switch commands while the engine view is the active viewport: installed as the
// callback of host action table 0 ("Main UI") while a view window exists; commands it does not
// take go to the callback it replaced.

#include "host/plugin/actions.h"

class ViewportUtility;

class ViewActionHook : public ActionCallback {
public:
    explicit ViewActionHook(ViewportUtility& utility) : utility_(utility) {}

    // Reads the command ids of the six view commands from the host's table 0 (when it is
    // "Main UI"); ids not found stay 0 and match no command.
    void readCommandIds(const ActionTable& table);
    // Puts this hook in as the table's callback (remembering the previous one) and back out.
    void install(ActionTable& table);
    void uninstall(ActionTable& table);

    BOOL ExecuteAction(int id) override;

private:
    ViewportUtility& utility_;
    ActionCallback* previous_ = nullptr;
    int front_ = 0, top_ = 0, left_ = 0, right_ = 0, camera_ = 0, perspective_ = 0;
};
