#pragma once
// The dialogs of a file export: the options dialog before it, the log window after it.

#include "host/ui/win_types.h"

class ExportLog;
class SceneExporter;

constexpr int IDD_EXPORT_OPTIONS = 101;
constexpr int IDD_EXPORT_LOG = 111;
constexpr int IDC_LOG_TEXT = 1026;

// The options dialog, modal over parent: 1 for Export, 0 for Cancel or close. Opening it gives a
// scene without stored options the scene defaults (meshes, entities, lights, cameras, materials).
int runOptionsDialog(HWND parent, SceneExporter* exporter);

// "Ogre Exporter Log", modal over parent, showing the text the log collected.
void showLogWindow(HWND parent, const ExportLog& log);
