#pragma once
// The options dialog's resource: every control with its id, kind, text, place and initial state.

#include "host/ui/dialog_template.h"

DialogTemplate optionsDialogTemplate();
