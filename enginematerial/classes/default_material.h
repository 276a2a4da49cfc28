#pragma once
// The host standard material that stands in for an engine material's "Max viewport/render
// material" when that slot is empty: one for the whole library, made when the first engine
// material is, with the host's defaults, and kept until the library is unloaded.

class Mtl;

namespace gesso {

Mtl& sharedDefaultMaterial();

} // namespace gesso
