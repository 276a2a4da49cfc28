/*
 * Turns a clip into the text cells of a list row and a row back into a clip. Both directions rely
 * on one column order, so a new column has to be added to the constants, the cell list and the
 * reader together.
 */
#include "exporter/frame/dialogs/clip_rows.h"

#include <climits>
#include <cstdlib>

#include "host/ui/list_view.h"

namespace {

constexpr int NAME = 0, START = 1, END = 2, LOOP = 3, OFFSET = 4, EXTERNAL = 5, GROUP = 6;

const char* yesNo(bool on) {
    return on ? "yes" : "no";
}

// The leading decimal number of the text, as artists type it; 0 when there is none.
int decimal(const std::string& text) {
    // Text after the number is ignored, so "12abc" gives 12. A result outside int, such as
    // 3000000000 where long has 64 bits, gives 0 instead of a wrapped frame.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    return v < INT_MIN || v > INT_MAX ? 0 : static_cast<int>(v);
}

bool startsWithY(const std::string& text) {
    return !text.empty() && text[0] == 'y';
}

} // namespace

std::vector<std::string> clipRowCells(const AnimationClip& clip) {
    return {clip.name.substr(0, AnimationClip::maxNameLength),
            std::to_string(clip.start),
            std::to_string(clip.end),
            yesNo(clip.loop),
            std::to_string(clip.offset),
            yesNo(clip.external),
            std::to_string(clip.group)};
}

void putClipRow(HWND list, int row, const std::vector<std::string>& cells) {
    // An appended row takes its index from the insertion, and the loop then fills its cells like
    // those of an existing row. Appending needs at least the name cell.
    if (row < 0)
        row = ListView_InsertItem(list, ListView_GetItemCount(list), cells[NAME]);
    for (int column = 0; column < static_cast<int>(cells.size()); ++column)
        ListView_SetItemText(list, row, column, cells[static_cast<std::size_t>(column)]);
}

AnimationClip readClipRow(HWND list, int row) {
    auto cell = [&](int column) { return ListView_GetItemText(list, row, column); };
    AnimationClip clip;
    clip.name = cell(NAME).substr(0, AnimationClip::maxNameLength);
    clip.start = decimal(cell(START));
    clip.end = decimal(cell(END));
    clip.loop = startsWithY(cell(LOOP));
    clip.offset = decimal(cell(OFFSET));
    clip.external = startsWithY(cell(EXTERNAL));
    clip.group = decimal(cell(GROUP));
    return clip;
}
