#pragma once
// Filling an engine material from a host material: the exporter (found through the class
// directory, interface "Tallow") compiles the host material into an engine material, which is
// read back technique by technique into new Gesso technique, pass and texture-unit objects. The
// new objects are made through the host (Interface::CreateInstance), so the scene owns them.

class Mtl;

namespace gesso {

// Rebuilds the techniques of `engineMaterial` (a Gesso material, not null) from `hostMaterial`:
// technique slot t + 1 gets a new technique for the compiled material's technique t (at most
// four); slots beyond the compiled technique count keep what they held. A multi-material gives
// only its first compiled entry. Null `hostMaterial`, no exporter or no host: nothing changes,
// true. False when the compiled material cannot be found in the engine. The exporter's
// switches are restored and engine managers made for the call destroyed before returning;
// materials compiled into an engine that was already running are removed from it again.
// Engine exceptions of the compile are not caught.
bool importHostMaterial(Mtl* engineMaterial, Mtl* hostMaterial);

} // namespace gesso
