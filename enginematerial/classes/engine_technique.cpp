/*
 * Presents a technique to the host through its first pass slot and keeps a copy of the four slot
 * switches in on_. Update refreshes that copy from the parameter block for the given time, and
 * copyOwnTo carries it to a duplicate.
 */
#include "enginematerial/classes/engine_technique.h"

#include "common/gesso_params.h"
#include "common/plugin_ids.h"
#include "enginematerial/plugin/class_descs.h"
#include "enginematerial/plugin/param_blocks.h"

namespace gesso {

EngineTechnique::EngineTechnique() {
    techniqueBlockDesc();
    makeBlock();
}

Class_ID EngineTechnique::ClassID() const {
    return GESSO_TECHNIQUE_CLASS_ID;
}

std::string EngineTechnique::GetClassName() const {
    return techniqueClassDesc().ClassName();
}

ClassDesc2& EngineTechnique::classDesc() {
    return techniqueClassDesc();
}

// The switches are sampled at t before the base class update runs; slot i reads parameter tech_on1
// + i, ids 4 to 7.
void EngineTechnique::Update(TimeValue t, Interval& valid) {
    for (int i = 0; i < 4; ++i)
        on_[i] = block()->GetInt(static_cast<ParamID>(tech_on1 + i), t) != 0;
    GessoObject::Update(t, valid);
}

// The cast requires that copy really is an EngineTechnique.
void EngineTechnique::copyOwnTo(GessoObject& copy) {
    auto& technique = static_cast<EngineTechnique&>(copy);
    for (int i = 0; i < 4; ++i)
        technique.on_[i] = on_[i];
}

// The slot's switch is not consulted here; an empty slot gives a default-constructed colour.
Color EngineTechnique::GetAmbient(TimeValue t) {
    return sub(0) ? sub(0)->GetAmbient(t) : Color();
}
Color EngineTechnique::GetDiffuse(TimeValue t) {
    return sub(0) ? sub(0)->GetDiffuse(t) : Color();
}
Color EngineTechnique::GetSpecular(TimeValue t) {
    return sub(0) ? sub(0)->GetSpecular(t) : Color();
}
float EngineTechnique::GetShininess(TimeValue t) {
    return sub(0) ? sub(0)->GetShininess(t) : 1.0f;
}
float EngineTechnique::GetShinStr(TimeValue t) {
    return sub(0) ? sub(0)->GetShinStr(t) : 1.0f;
}
float EngineTechnique::GetXParency(TimeValue t) {
    return sub(0) ? sub(0)->GetXParency(t) : 1.0f;
}

} // namespace gesso
