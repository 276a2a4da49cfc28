#pragma once
// The common file dialog: choose files to open or a file to save.

#include <string>
#include <utility>
#include <vector>

#include "host/api.h"
#include "host/ui/win_types.h"

// One entry of the type filter: a description and its patterns separated by ';'
// ("PNG Files (*.png)", "*.png").
using FileFilter = std::pair<std::string, std::string>;

struct FileDialogRequest {
    HWND owner = nullptr;
    std::string title;               // "" for the backend's default title
    std::string initialDir;          // "" for the backend's choice
    std::string initialName;         // file name proposed in the name field
    std::vector<FileFilter> filters; // empty: all files
    int filterIndex = 0;             // the filter chosen at start, 0-based
    std::string defaultExt;          // added by save dialogs to names without one, without the dot
    bool save = false;               // a save dialog (one name) instead of an open dialog
    bool multiSelect = false;        // open: several files
    bool mustExist = false;          // open: only existing files can be chosen
    bool confirmOverwrite = false;   // save: ask before choosing an existing file
};

// Splits a filter text of the classic form "Desc|*.a|Desc2|*.b" (pairs separated by '|').
// A trailing description without patterns is dropped.
HOST_API std::vector<FileFilter> ParseFileFilter(const std::string& pipeSeparated);

// Full paths of the chosen files in the order the dialog returns them; empty when the artist
// cancelled. A save dialog returns at most one path.
HOST_API std::vector<std::string> GetFileNames(const FileDialogRequest& request);
