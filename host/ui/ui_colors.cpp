/*
 * Holds interface colours by index in one shared table, which starts with the viewport defaults
 * and which SetUIColor can change or extend.
 */
#include "host/ui/ui_colors.h"

#include <map>

namespace {

std::map<int, COLORREF>& table() {
    static std::map<int, COLORREF> colours{{UI_COLOR_VIEWPORT_LABEL, RGB(225, 225, 225)},
                                           {UI_COLOR_VIEWPORT_BACKGROUND, RGB(125, 125, 125)},
                                           {UI_COLOR_VIEWPORT_ACTIVE, RGB(255, 206, 0)}};
    return colours;
}

} // namespace

COLORREF GetUIColor(int index) {
    auto it = table().find(index);
    // An unknown index reads as black and is not added to the table.
    return it == table().end() ? RGB(0, 0, 0) : it->second;
}

void SetUIColor(int index, COLORREF colour) {
    // Keeps only the three colour bytes: 0xFF0000FF is stored as 0x0000FF.
    table()[index] = colour & 0xffffff;
}
