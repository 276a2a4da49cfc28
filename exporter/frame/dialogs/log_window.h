#pragma once
// "Ogre Exporter Log": the text a file export's log collected, shown after the export.

#include "host/ui/win_types.h"

class ExportLog;

// Modal over parent, centred on it; returns once the artist closes it.
void showLogWindow(HWND parent, const ExportLog& log);
