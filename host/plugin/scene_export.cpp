/*
 * Defines both interfaces' virtual destructors once, out of line, instead of inline in each
 * plug-in.
 */
#include "host/plugin/scene_export.h"

ExpInterface::~ExpInterface() = default;
SceneExport::~SceneExport() = default;
