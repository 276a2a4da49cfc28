/*
 * Turns the host's view-switch commands into switches of the engine view. The command ids are read
 * by description from the host's table, and the hook then takes the place of the table's callback.
 * A command that is not one of these views, or that the navigation declines because the engine
 * view is not active, goes on to the callback that was there before.
 */
#include "viewport/navigation/view_action_hook.h"

#include "viewport/frame/viewport_utility.h"
#include "viewport/window/view_start.h"

void ViewActionHook::readCommandIds(const ActionTable& table) {
    if (table.name != "Main UI")
        return;
    for (const ActionItem& item : table.items) {
        if (item.description == "Front View")
            front_ = item.id;
        else if (item.description == "Top View")
            top_ = item.id;
        else if (item.description == "Left View")
            left_ = item.id;
        else if (item.description == "Right View")
            right_ = item.id;
        else if (item.description == "Camera View")
            camera_ = item.id;
        else if (item.description == "Perspective User View")
            perspective_ = item.id;
    }
}

void ViewActionHook::install(ActionTable& table) {
    // Installing twice would store the hook as its own predecessor, and ExecuteAction would then
    // call itself without end.
    if (table.callback == this)
        return;
    previous_ = table.callback;
    table.callback = this;
}

void ViewActionHook::uninstall(ActionTable& table) {
    if (table.callback == this)
        table.callback = previous_;
    previous_ = nullptr;
}

BOOL ViewActionHook::ExecuteAction(int id) {
    int kind = -1;
    // Tested first, because view ids that were not found are also 0.
    if (id == 0)
        kind = -1;
    else if (id == camera_)
        kind = VIEW_KIND_CAMERA;
    else if (id == top_)
        kind = VIEW_KIND_TOP;
    else if (id == left_)
        kind = VIEW_KIND_LEFT;
    else if (id == front_)
        kind = VIEW_KIND_FRONT;
    else if (id == right_)
        kind = VIEW_KIND_RIGHT;
    else if (id == perspective_)
        kind = VIEW_KIND_PERSPECTIVE;
    if (kind >= 0 && utility_.navigation().viewAction(kind))
        return 1;
    return previous_ ? previous_->ExecuteAction(id) : 0;
}
