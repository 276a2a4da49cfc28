#pragma once
// The state of a dialog's controls at one moment, for tests to inspect after the dialog is gone.

#include <string>
#include <vector>

#include "host/api.h"
#include "host/ui/window.h"

namespace ui::headless {

struct ControlSnapshot {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    std::vector<ListColumn> columns;            // list views
    std::vector<std::vector<std::string>> rows; // list views: cells; combo and list boxes: one each
    int selection = -1;
    double spinnerValue = 0; // spinners
    bool spinnerInteger = true;
    double spinnerMin = 0, spinnerMax = 0;
    COLORREF colour = 0; // colour swatches
};

struct HOST_API DialogSnapshot {
    std::string caption;
    std::vector<ControlSnapshot> controls; // in template order

    // The first control with this id; null when the dialog has none.
    const ControlSnapshot* Find(int id) const;
    // The control with this id; throws std::out_of_range naming the id when there is none.
    const ControlSnapshot& operator[](int id) const;
};

// The current state of a dialog; empty for a stale handle.
HOST_API DialogSnapshot TakeSnapshot(HWND dialog);

} // namespace ui::headless
