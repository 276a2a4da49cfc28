#pragma once
// What a node holds, in the words the workbench's summaries and the scene tree use: "mesh",
// "geometry", "camera", "light", "target", "helper", "empty" or "other".

#include <string>

#include "host/scene/interface.h"

namespace workbench {

class SceneNode;

std::string nodeKind(SceneNode& node, TimeValue t = 0);

} // namespace workbench
