/*
 * Keeps two stored parameter lists and two engine parameter sets, index 0 for the vertex program
 * and 1 for the fragment program. The lists are what saving writes and loading refills; a set is
 * built from its list only when prepareParameterSet is called, directly or through a reserved
 * GetParamBlock argument. Loading is driven chunk by chunk, so the current list and name are
 * carried between calls in members.
 */
#include "enginematerial/classes/engine_pass.h"

#include "common/gesso_params.h"
#include "common/plugin_ids.h"
#include "enginematerial/plugin/class_descs.h"
#include "enginematerial/plugin/param_blocks.h"
#include "enginematerial/programs/program_parameter_io.h"

namespace gesso {

EnginePass::EnginePass() {
    passBlockDesc();
    makeBlock();
}

Class_ID EnginePass::ClassID() const {
    return GESSO_PASS_CLASS_ID;
}

std::string EnginePass::GetClassName() const {
    return passClassDesc().ClassName();
}

ClassDesc2& EnginePass::classDesc() {
    return passClassDesc();
}

BaseInterface* EnginePass::GetInterface(Interface_ID id) {
    if (id == PASS_PROGRAMS_INTERFACE_ID)
        return static_cast<IPassPrograms*>(this);
    return GessoObject::GetInterface(id);
}

// The prepare arguments break out to the common return and still answer the block, while the clear
// arguments return null. Clearing empties the list but leaves an engine set already held in place.
IParamBlock2* EnginePass::GetParamBlock(int i) {
    switch (i) {
    case kPrepareVertexParameters:
        prepareParameterSet(ProgramSlot::vertex);
        break;
    case kPrepareFragmentParameters:
        prepareParameterSet(ProgramSlot::fragment);
        break;
    case kClearVertexParameters:
        lists_[0].clear();
        return nullptr;
    case kClearFragmentParameters:
        lists_[1].clear();
        return nullptr;
    default:
        break;
    }
    return block();
}

Color EnginePass::GetAmbient(TimeValue t) {
    return block()->GetColor(pass_ambient, t);
}
Color EnginePass::GetDiffuse(TimeValue t) {
    return block()->GetColor(pass_diffuse, t);
}
Color EnginePass::GetSpecular(TimeValue t) {
    return block()->GetColor(pass_specular, t);
}
float EnginePass::GetShininess(TimeValue t) {
    return block()->GetFloat(pass_glossiness, t);
}

void EnginePass::setParameterSet(ProgramSlot slot, Ogre::GpuProgramParametersSharedPtr set) {
    sets_[index(slot)] = std::move(set);
}

void EnginePass::prepareParameterSet(ProgramSlot slot) {
    const int i = index(slot);
    // A set already held wins, including one given through setParameterSet, so later list edits
    // reach a new set only after the old one is dropped with null.
    if (sets_[i] || lists_[i].empty())
        return;
    const ParamID nameParam = slot == ProgramSlot::vertex ? pass_vertexProgram : pass_fragmentProgram;
    sets_[i] = makeParameterSet(block()->GetStr(nameParam), lists_[i]);
}

void EnginePass::resetOwn() {
    sets_[0].reset();
    sets_[1].reset();
}

// Writes a program chunk for each program even when its list is empty, then a name chunk and a
// value for each parameter. Two vertex parameters and no fragment ones give 0x4090, name, value,
// name, value, 0x4091. Loading relies on this order.
IOResult EnginePass::saveOwn(ISave& isave) {
    for (int i = 0; i < 2; ++i) {
        isave.BeginChunk(kProgramChunk);
        isave.WriteInt(i == 0 ? kClearVertexParameters : kClearFragmentParameters);
        if (isave.EndChunk() != IO_OK)
            return IO_ERROR;
        for (const auto& p : lists_[i]) {
            isave.BeginChunk(kParameterNameChunk);
            isave.WriteCString(p->name());
            if (isave.EndChunk() != IO_OK || saveProgramParameterValue(isave, *p) != IO_OK)
                return IO_ERROR;
        }
    }
    return IO_OK;
}

IOResult EnginePass::loadOwnChunk(ILoad& iload) {
    const USHORT id = iload.CurChunkID();
    if (id == kProgramChunk) {
        int which = 0;
        if (iload.ReadInt(which) != IO_OK)
            return IO_ERROR;
        // Any marker other than the vertex one selects the fragment list.
        loadingList_ = which == kClearVertexParameters ? 0 : 1;
        return IO_OK;
    }
    if (id == kParameterNameChunk)
        return iload.ReadCString(loadingName_);
    // The chunk id is itself the kind, so 0x4003 makes a float2 parameter. It takes the name read
    // last and goes to the end of the current list; other ids are passed over with IO_OK.
    if (isProgramParameterKind(id)) {
        auto p = std::make_unique<ProgramParameter>(static_cast<ProgramParameterKind>(id));
        if (loadProgramParameterValue(iload, *p) != IO_OK)
            return IO_ERROR;
        p->setName(loadingName_);
        lists_[loadingList_].push_back(std::move(p));
    }
    return IO_OK;
}

} // namespace gesso
