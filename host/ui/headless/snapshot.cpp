/*
 * Copies a dialog's caption and the state of its controls into plain values that outlive the
 * windows. TakeSnapshot does the copying, and Find and operator[] look up a control by id
 * afterwards.
 */
#include "host/ui/headless/snapshot.h"

#include <stdexcept>

namespace ui::headless {

// Returns the first match in child order when ids repeat; the pointer is good only as long as the
// snapshot's controls are.
const ControlSnapshot* DialogSnapshot::Find(int id) const {
    for (const ControlSnapshot& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

const ControlSnapshot& DialogSnapshot::operator[](int id) const {
    if (const ControlSnapshot* c = Find(id))
        return *c;
    throw std::out_of_range("dialog snapshot has no control " + std::to_string(id));
}

DialogSnapshot TakeSnapshot(HWND dialog) {
    DialogSnapshot snap;
    Window* d = FromHandle(dialog);
    // A missing dialog gives an empty snapshot, on which operator[] throws for whatever id is
    // asked.
    if (!d)
        return snap;
    snap.caption = d->text;
    for (HWND h : d->children) {
        Window* w = FromHandle(h);
        // Only direct children of kind Control are kept; other child windows are left out.
        if (!w || w->kind != WindowKind::Control)
            continue;
        ControlSnapshot c;
        c.id = w->id;
        c.kind = w->control;
        c.text = w->text;
        c.checked = w->checked;
        c.enabled = w->enabled;
        c.visible = w->visible;
        c.columns = w->columns;
        c.rows = w->rows;
        c.selection = w->selection;
        c.spinnerValue = w->spinner.value;
        c.spinnerInteger = w->spinner.integer;
        c.spinnerMin = w->spinner.min;
        c.spinnerMax = w->spinner.max;
        c.colour = w->colour;
        snap.controls.push_back(std::move(c));
    }
    return snap;
}

} // namespace ui::headless
