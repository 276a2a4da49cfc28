#pragma once
// The render system choice kept in "Kestrel.cfg" of the host root directory, by the ids of the
// scripting interface: 1 "OpenGL Rendering Subsystem", 2 "Direct3D9 Rendering SubSystem".

#include <string>

#include "host/ui/win_types.h"

// The id of the render system named in rootDir/Kestrel.cfg: 1 or 2 for an exact match of a known
// name (letter case included), else 0. A missing file throws the engine's file-not-found error.
int readRenderSystem(const std::string& rootDir);
// Chooses render system id for the next engine view: nothing when it is the current one; an
// unknown id or an unwritable file is told in a "Kestrel Message" box owned by owner and leaves
// the file as it was. engineRunning: the running engine keeps its render system, which the box
// then says.
void writeRenderSystem(const std::string& rootDir, int id, bool engineRunning, HWND owner);
