#pragma once
// The plug-in's published interface "Gesso", attached to the class descriptor of the engine
// material: host scripts turn host materials into engine materials with it. One object from
// library load to unload; its table drives the dispatcher, the script binding and the reference.

#include "host/plugin/fp_interface.h"

class Mtl;

namespace gesso {

namespace GessoFn {
constexpr FunctionID evaluateMulti = 0;
constexpr FunctionID evaluateStd = 1;
} // namespace GessoFn

class GessoInterface : public FPInterfaceDesc {
public:
    GessoInterface();

    // A multi/sub-object material (anything else is ignored): every sub-material that is there is
    // wrapped in a new engine material named "ogre_" + its name (it becomes that material's
    // viewport/render material), which is filled from it (importHostMaterial) and takes its place
    // in the multi-material.
    void evaluateMulti(Mtl* material);
    // A Gesso engine material (anything else is ignored) whose viewport/render material is set:
    // rebuilds its techniques from that material.
    void evaluateStd(Mtl* material);
};

GessoInterface& gessoInterface();

} // namespace gesso
