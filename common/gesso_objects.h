#pragma once
// What the engine-material plug-in (Gesso) offers other libraries beyond parameter blocks: the
// pass's GPU-program parameters and the texture unit's bitmap. Ask the object for the interface
// (Animatable::GetInterface with the id below); null means the object is not a Gesso pass or
// texture unit. The libraries are not linked to each other: everything here is virtual, and the
// engine objects are shared through OGRE's own reference-counted pointers.

#include <memory>
#include <string>
#include <vector>

#include <OgreGpuProgramParams.h>

#include "common/program_parameter.h"
#include "host/plugin/fp_interface.h"

namespace gesso {

constexpr Interface_ID PASS_PROGRAMS_INTERFACE_ID(0x7A874F18, 0x2FE63368);
constexpr Interface_ID TEXTURE_UNIT_BITMAP_INTERFACE_ID(0x7A874F18, 0x2FE63369);

enum class ProgramSlot { vertex = 0, fragment = 1 };

// The pass's two stores of ProgramParameter objects and its two engine parameter sets. The pass
// owns the lists and their entries (they live until the list is emptied or the pass goes); a
// parameter set is shared with whoever holds it (the converted engine pass, the shader editor).
class IPassPrograms : public BaseInterface {
public:
    using ParameterList = std::vector<std::unique_ptr<ProgramParameter>>;

    Interface_ID GetID() override { return PASS_PROGRAMS_INTERFACE_ID; }
    // The stored parameters of a program, in order; the caller may edit the list.
    virtual ParameterList& programParameters(ProgramSlot slot) = 0;
    // The engine parameter set of a program; null when the pass holds none.
    virtual Ogre::GpuProgramParametersSharedPtr parameterSet(ProgramSlot slot) = 0;
    // Replaces the engine parameter set (null drops it); the shader panels set the one they made.
    virtual void setParameterSet(ProgramSlot slot, Ogre::GpuProgramParametersSharedPtr set) = 0;
    // Makes the program's engine parameter set when none is held, there are stored parameters and
    // the engine's program managers know the program, then applies the stored parameters to it.
    // Engine errors leave the pass without a set; nothing is reported.
    virtual void prepareParameterSet(ProgramSlot slot) = 0;
};

class ITextureUnitBitmap : public BaseInterface {
public:
    Interface_ID GetID() override { return TEXTURE_UNIT_BITMAP_INTERFACE_ID; }
    // The bitmap's file name as the artist gave it; empty when none is set.
    virtual std::string bitmapFileName() = 0;
    // Sets the file name (and unloads a bitmap loaded for the old one).
    virtual void setBitmapFileName(const std::string& name) = 0;
};

} // namespace gesso
