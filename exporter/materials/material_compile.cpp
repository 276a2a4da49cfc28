/*
 * Turns one material record into an engine material and routes it by the mode of the run. The
 * material is looked up or created by name, filled from plug-in data or by the pass set-up here,
 * and then left as built, queued for a script, or loaded and passed to a viewport. The lookup
 * comes early because it decides whether anything is built at all.
 */
#include "exporter/materials/material_compile.h"

#include <stdexcept>

#include <OgreMaterialManager.h>
#include <OgreMaterialSerializer.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

#include "common/viewport_interface.h"
#include "exporter/materials/engine_material_conversion.h"
#include "exporter/materials/live_textures.h"
#include "exporter/materials/texture_unit_setup.h"
#include "exporter/state/engine_context.h"
#include "exporter/state/export_log.h"
#include "exporter/state/material_queue.h"

namespace {

// Expects a fresh pass: lighting, blending and culling are only ever switched away from the
// engine's defaults here, so settings left on a used pass would survive.
void setUpPass(Ogre::Pass& pass, const MaterialEntry& entry, ExportLog* log) {
    pass.setAmbient(entry.ambient);
    pass.setDiffuse(entry.diffuse);
    pass.setSpecular(entry.specular);
    pass.setShininess(entry.shininess);
    pass.setSelfIllumination(entry.selfIllumination);
    if (entry.unlitSwitch != 0)
        pass.setLightingEnabled(false);
    if (entry.alphaBlended)
        pass.setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    // The engine keeps separate hardware and software culling modes; back faces need both off.
    if (entry.twoSided) {
        pass.setCullingMode(Ogre::CULL_NONE);
        pass.setManualCullingMode(Ogre::MANUAL_CULL_NONE);
    }
    setUpTextureUnits(pass, entry.textureUnits, log);
}

} // namespace

void compileEngineMaterial(const MaterialEntry& entry, const EngineContext& engine, MaterialQueue& queue,
                           IOgreViewPort* viewport, ExportLog* log) {
    // An engine material without a name cannot be referred to, and a nameless one in a script
    // would not read back.
    if (entry.name.empty())
        return;
    if (!engine.materialManager)
        throw std::logic_error("compileMaterial '" + entry.name + "': the run has no material manager");

    Ogre::MaterialPtr material = engine.materialManager->getByName(entry.name);
    if (material) {
        // Leaving here also skips the queueing and the viewport. If two objects share "Wood", the
        // first compile creates and queues it and the second stops here, so the script holds it
        // once.
        if (!(queue.converterFlags & ConverterFlag::rebuildExistingMaterials))
            return;
        material->removeAllTechniques();
        material->unload();
        // A newly created material starts with a technique and a pass, but the removal above
        // leaves none, and the set-up below asks for technique 0, pass 0.
        material->createTechnique()->createPass();
    } else {
        // This engine version has no manual materials (it resets the flag with a warning), so a
        // file export's materials are created like live ones.
        material = engine.materialManager->create(entry.name,
                                                  Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    }
    if (log)
        log->logMessage("Compiling material " + entry.name + "\r\n");
    if (entry.isEngineMaterial)
        compileEngineMaterial(entry, *material, log);
    else
        setUpPass(*material->getTechnique(0)->getPass(0), entry, log);

    // Tested before live mode, so engine-material mode wins if both switches are set.
    if (engine.engineMaterialMode)
        return;
    if (!engine.liveMaterialMode) {
        if (!engine.materialSerializer)
            throw std::logic_error("compileMaterial '" + entry.name +
                                   "': the run has no material serializer");
        // The first false keeps the materials queued by earlier compiles. The second list holds
        // the pointers whose names the script writer logs.
        engine.materialSerializer->queueForExport(material, false, false);
        queue.queued.push_back(material);
        return;
    }
    // Must come before load(), which would otherwise look for the textures in the resource
    // locations.
    loadLiveTextures(*material, log);
    material->load();
    if (viewport)
        viewport->addMaterial(material.get(), entry.hostMaterial);
}
