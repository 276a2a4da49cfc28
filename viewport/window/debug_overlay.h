#pragma once
// The debug overlay "__HALYARD_/DebugOverlay": the view name at the top left ("__HALYARD_/VpName")
// and two caption lines at the bottom left. Built from an overlay script held in the library.

#include <string>

namespace Ogre {
class Overlay;
}

// The overlay script, parsed into resource group "Overlay Group". The engine's script compiler
// wants the script's kind ("overlay") before the overlay's name.
extern const char* const DEBUG_OVERLAY_SCRIPT;

// Parses the script (the overlay system must exist) and shows the overlay; the captions get their
// texts, the view name its colour (host UI colour 8). Null when the script yields no overlay.
// Engine errors (a missing material or font) reach the caller.
Ogre::Overlay* createDebugOverlay();
// The caption of "__HALYARD_/VpName" (an engine error when the element does not exist).
void setViewNameCaption(const std::string& name);
std::string viewNameCaption();
