#pragma once
// The summary lines of an engine material (Gesso) for `workbench info`: its techniques with their
// LOD distances and, per technique, its passes with texture units and GPU programs. Read through
// the host's generic interfaces (sub-materials, parameter blocks by the ids of
// common/gesso_params.h), so that it works with whatever Gesso library is loaded.

#include <ostream>

class Mtl;

namespace workbench {

// Writes the lines below the material's own line, indented by `indent` spaces; nothing for a
// material that is not a Gesso engine material.
void describeEngineMaterial(Mtl& material, std::ostream& out, int indent);

} // namespace workbench
