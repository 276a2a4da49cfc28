#pragma once
// The options dialog shown before a file export. Every click changes the library's export
// options (and the material converter's "Export Materials" bit) at once; the dialog loads the
// options and clips stored in the scene when it opens, and Export stores them back.

#include "host/ui/win_types.h"

class Interface;

// Modal over parent, on the scene of the running host ip. Returns 1 for Export, 0 for Cancel or
// the close box; after a 0 the clicks stay in memory but are not stored in the scene.
int runOptionsDialog(HWND parent, Interface& ip);
