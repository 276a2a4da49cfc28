#pragma once
// The engine's automatic constants as the shader editor offers them: a drop-down of names whose
// position is the engine's own type value (Ogre::GpuProgramParameters::AutoConstantType of the
// engine this viewport runs), and the form of each type's extra datum.

#include <string>
#include <vector>

namespace shader_editor {

// Every automatic constant the engine defines, in type order, named as in material scripts but
// in capitals ("WORLDVIEWPROJ_MATRIX").
const std::vector<std::string>& autoConstantNames();

// Whether the extra datum of an automatic constant of this type is a real (the time constants'
// periods) rather than an integer (light indices, custom indices); types without a datum and
// types the engine does not know count as integer.
bool autoConstantDatumIsReal(int type);

} // namespace shader_editor
