/*
 * Publishes two script functions that fill engine materials from host materials. Both check the
 * class of the material they are given, hand the work to importHostMaterial and then notify the
 * dependents of both materials. One refills an existing engine material from its slot 0, the other
 * puts new engine materials around the parts of a multi-material.
 */
#include "enginematerial/evaluate/gesso_interface.h"

#include "common/plugin_ids.h"
#include "enginematerial/evaluate/host_material_import.h"
#include "enginematerial/plugin/class_descs.h"
#include "enginematerial/plugin/strings.h"
#include "host/scene/interface.h"
#include "host/scene/material.h"

namespace gesso {

namespace {

// What the host material's dependents hear after an engine material was filled from it.
constexpr RefMessage kHostMaterialEvaluated = 0x14098;

// Both functions take one material and return nothing, so one builder serves them; only ID, name
// and method differ, and these three have to belong together.
FPFunctionDef evaluateFn(FunctionID id, const char* name, void (GessoInterface::*m)(Mtl*)) {
    FPFunctionDef def;
    def.ID = id;
    def.internal_name = name;
    def.description = GetString(IDS_EVALUATE_FN);
    def.result_type = TYPE_VOID;
    def.params = {{"material", GetString(IDS_MATERIAL_PARAM), TYPE_MTL}};
    def.invoke = FPMethod(m);
    return def;
}

void notifyEvaluated(Mtl* hostMaterial, Mtl* engineMaterial) {
    // GessoObject's NotifyRefChanged passes over this message, as it reacts to REFMSG_CHANGE only;
    // the engine material's dependents get the ordinary change.
    hostMaterial->NotifyDependents(FOREVER, PART_ALL, kHostMaterialEvaluated);
    engineMaterial->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

} // namespace

GessoInterface::GessoInterface()
    : FPInterfaceDesc(GESSO_INTERFACE_ID, GESSO_INTERFACE_NAME, GetString(IDS_INTERFACE_DESC),
                      &materialClassDesc(), 0,
                      {evaluateFn(GessoFn::evaluateMulti, "evaluateMulti", &GessoInterface::evaluateMulti),
                       evaluateFn(GessoFn::evaluateStd, "evaluateStd", &GessoInterface::evaluateStd)}) {}

void GessoInterface::evaluateStd(Mtl* material) {
    if (!material || material->ClassID() != GESSO_MATERIAL_CLASS_ID)
        return;
    Mtl* shown = material->GetSubMtl(0);
    if (!shown)
        return;
    importHostMaterial(material, shown);
    notifyEvaluated(shown, material);
}

void GessoInterface::evaluateMulti(Mtl* material) {
    Interface* host = GetCOREInterface();
    if (!material || material->ClassID() != MULTI_CLASS_ID || !host)
        return;
    for (int i = 0; i < material->NumSubMtls(); ++i) {
        Mtl* sub = material->GetSubMtl(i);
        if (!sub)
            continue;
        // A material used in two places gets a separate wrapper for each. If creation fails the
        // loop ends, and places already replaced stay replaced.
        void* made = host->CreateInstance(GESSO_MATERIAL_SUPER_CLASS_ID, GESSO_MATERIAL_CLASS_ID);
        auto* engineMaterial = made ? dynamic_cast<Mtl*>(static_cast<Animatable*>(made)) : nullptr;
        if (!engineMaterial)
            return;
        engineMaterial->SetName("ogre_" + sub->GetName());
        // Slot 0 takes the material before the multi-material drops it below, so it stays
        // referenced throughout. The import writes slots 1 and up and leaves this one alone.
        engineMaterial->SetSubMtl(0, sub);
        importHostMaterial(engineMaterial, sub);
        material->SetSubMtl(i, engineMaterial);
        notifyEvaluated(sub, engineMaterial);
    }
}

GessoInterface& gessoInterface() {
    static GessoInterface desc;
    return desc;
}

} // namespace gesso
