// Engine materials from their plain data: techniques, LOD levels, passes, texture units and GPU
// programs.

#include <OgreLight.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

#include "exporter/materials/engine_material_conversion.h"
#include "exporter/materials/texture_unit_setup.h"
#include "exporter/state/export_log.h"

namespace {

void setProgram(Ogre::Pass& pass, bool vertex, const std::string& name,
                const Ogre::GpuProgramParametersSharedPtr& set, const std::string& problem,
                const std::string& where, ExportLog* log) {
    // An empty name means the pass uses no program of this kind, which is not worth a message.
    if (name.empty())
        return;
    // A named program without parameters is skipped, and the rest of the pass is still built.
    if (!set) {
        if (log)
            log->logMessage(std::string(vertex ? "Vertex" : "Fragment") + " program " + name +
                            " left out of " + where + ": " + problem + "\r\n");
        return;
    }
    if (vertex) {
        // The program must be set before its parameters, because the engine refuses parameters for
        // a pass that has no program. The same holds for the fragment branch.
        pass.setVertexProgram(name, true);
        pass.setVertexProgramParameters(set);
    } else {
        pass.setFragmentProgram(name, true);
        pass.setFragmentProgramParameters(set);
    }
}

void setUpEnginePass(Ogre::Pass& pass, const PassEntry& e, const std::string& where, ExportLog* log) {
    pass.setAmbient(e.ambient);
    pass.setDiffuse(e.diffuse);
    pass.setSpecular(e.specular);
    pass.setShininess(e.shininess);
    pass.setSelfIllumination(e.selfIllumination);
    pass.setVertexColourTracking(e.vertexColourTracking);
    pass.setSceneBlending(e.sourceBlend, e.destinationBlend);
    pass.setShadingMode(e.shading);
    pass.setLightingEnabled(e.lighting);
    pass.setColourWriteEnabled(e.colourWrite);
    pass.setDepthFunction(e.depthFunction);
    pass.setDepthBias(e.depthBias);
    pass.setDepthCheckEnabled(e.depthCheck);
    pass.setDepthWriteEnabled(e.depthWrite);
    pass.setCullingMode(e.hardwareCulling);
    pass.setManualCullingMode(e.softwareCulling);
    pass.setAlphaRejectFunction(e.alphaRejectFunction);
    pass.setAlphaRejectValue(e.alphaRejectValue);
    // Light type 3 means every type: the pass runs once per light of any type (the old engine
    // called this "run once per light").
    const bool oneType = e.lightType >= 0 && e.lightType <= 2;
    // Light type 1 restricts the iteration to directional lights. Type 3, or any number outside 0
    // to 2, turns the restriction off, and LT_POINT is then only a filler argument.
    pass.setIteratePerLight(e.oncePerLight, oneType,
                            oneType ? static_cast<Ogre::Light::LightTypes>(e.lightType)
                                    : Ogre::Light::LT_POINT);
    // This tests whether a value is present, not whether it is nonzero: a stored 0 is passed on.
    if (e.maxLights)
        pass.setMaxSimultaneousLights(static_cast<unsigned short>(*e.maxLights));
    // Passing true overrides the scene's fog. Making the call with FOG_NONE would switch fog off
    // for this pass instead of letting it follow the scene.
    if (e.fogMode != Ogre::FOG_NONE)
        pass.setFog(true, e.fogMode, e.fogColour, e.fogDensity, e.fogStart, e.fogEnd);
    setUpTextureUnits(pass, e.textureUnits, log);
    setProgram(pass, true, e.vertexProgram, e.vertexParameters, e.vertexProgramProblem, where, log);
    setProgram(pass, false, e.fragmentProgram, e.fragmentParameters, e.fragmentProgramProblem, where, log);
}

} // namespace

void compileEngineMaterial(const MaterialEntry& entry, Ogre::Material& material, ExportLog* log) {
    // Without engine data the defaults apply: shadows are received, and the material keeps its one
    // technique and pass as they are.
    const EngineMaterialData empty;
    const EngineMaterialData& data = entry.engineData ? *entry.engineData : empty;
    material.setReceiveShadows(data.receiveShadows);
    material.setTransparencyCastsShadows(data.transparencyCastsShadows);
    for (size_t k = 0; k < data.techniques.size(); ++k) {
        const TechniqueEntry& t = data.techniques[k];
        // The technique and pass that already exist are filled before new ones are created.
        // Techniques of two passes and one pass lead to getPass(0), createPass, then
        // createTechnique and createPass. Reusing them keeps a blank technique from standing in
        // front of the converted ones.
        Ogre::Technique* technique = k == 0 ? material.getTechnique(0) : material.createTechnique();
        technique->setLodIndex(t.lodIndex);
        for (size_t j = 0; j < t.passes.size(); ++j) {
            Ogre::Pass* pass = k == 0 && j == 0 ? technique->getPass(0) : technique->createPass();
            // These numbers count converted passes and techniques from 0. Skipped slots are not in
            // the data, so a number can be lower than that of the slot it came from.
            const std::string where = "pass " + std::to_string(j) + " of technique " + std::to_string(k) +
                                      " of material " + entry.name;
            setUpEnginePass(*pass, t.passes[j], where, log);
        }
    }
    // The first level needs no distance: levels 0, 1 and 2 go with two values, say 100 and 250.
    // The list is empty when the techniques are not levels of detail.
    material.setLodLevels(data.lodDistances);
}
