#pragma once
// The engine pass ("Ogre Pass", Class_ID (0x45884E4A, 0x3A7900FD)): every setting of one
// engine pass, up to four texture units and two GPU programs with their stored parameters.
//
// References and sub-maps: 0 to 3 texture units 1 to 4 (any texture map), 4 the parameter block
// "OgrePass". The pass also offers IPassPrograms (common/gesso_objects.h): the stored
// ProgramParameter lists, saved with the scene, and the engine parameter sets, run-time only.

#include "common/gesso_objects.h"
#include "enginematerial/classes/gesso_object.h"

namespace gesso {

class EnginePass : public GessoObject<Mtl, Texmap, 4>, public IPassPrograms {
public:
    EnginePass();

    Class_ID ClassID() const override;
    std::string GetClassName() const override;
    BaseInterface* GetInterface(Interface_ID id) override;
    using GessoObject::GetInterface;

    int NumSubTexmaps() override { return 4; }
    Texmap* GetSubTexmap(int i) override { return sub(i); }
    void SetSubTexmap(int i, Texmap* m) override { setSub(i, m); }

    // Besides the block (index 0 and any index without a meaning): kPrepareVertexParameters /
    // kPrepareFragmentParameters prepare that program's engine parameter set first;
    // kClearVertexParameters / kClearFragmentParameters empty that program's stored list and
    // answer null (the list itself is reached through IPassPrograms).
    IParamBlock2* GetParamBlock(int i) override;

    // What the host sees: the pass's own colours; shininess is "glossiness" as stored (0 to 100).
    Color GetAmbient(TimeValue t = 0) override;
    Color GetDiffuse(TimeValue t = 0) override;
    Color GetSpecular(TimeValue t = 0) override;
    float GetShininess(TimeValue t = 0) override;
    float GetShinStr(TimeValue) override { return 1.0f; }
    float GetXParency(TimeValue) override { return 0.0f; }

    // IPassPrograms.
    ParameterList& programParameters(ProgramSlot slot) override { return lists_[index(slot)]; }
    Ogre::GpuProgramParametersSharedPtr parameterSet(ProgramSlot slot) override { return sets_[index(slot)]; }
    void setParameterSet(ProgramSlot slot, Ogre::GpuProgramParametersSharedPtr set) override;
    void prepareParameterSet(ProgramSlot slot) override;

protected:
    ClassDesc2& classDesc() override;
    void resetOwn() override;
    IOResult saveOwn(ISave& isave) override;
    IOResult loadOwnChunk(ILoad& iload) override;

private:
    static int index(ProgramSlot slot) { return slot == ProgramSlot::vertex ? 0 : 1; }

    ParameterList lists_[2];
    Ogre::GpuProgramParametersSharedPtr sets_[2];
    // Loading: the list the chunks are filling and the name of the entry to come.
    int loadingList_ = 0;
    std::string loadingName_;
};

} // namespace gesso
