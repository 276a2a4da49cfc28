// Building engine materials from the table's entries and sending them where the run wants them.

#include <stdexcept>

#include <OgreMaterialManager.h>
#include <OgreMaterialSerializer.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

#include "common/viewport_interface.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/materials/engine_material_conversion.h"
#include "exporter/materials/material_table.h"
#include "exporter/materials/texture_unit_setup.h"

namespace {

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
    if (entry.twoSided) {
        pass.setCullingMode(Ogre::CULL_NONE);
        pass.setManualCullingMode(Ogre::MANUAL_CULL_NONE);
    }
    setUpTextureUnits(pass, entry.textureUnits, log);
}

} // namespace

void MaterialTable::compileMaterial(int slot) {
    const MaterialEntry& entry = entries_[slot];
    // An engine material without a name cannot be referred to, and a nameless one in a script
    // would not read back.
    if (entry.name.empty())
        return;
    const EngineContext& engine = engineContext();
    if (!engine.materialManager)
        throw std::logic_error("compileMaterial '" + entry.name + "': the run has no material manager");

    Ogre::MaterialPtr material = engine.materialManager->getByName(entry.name);
    if (material) {
        if (!(materialConverterFlags() & ConverterFlag::rebuildExistingMaterials))
            return;
        material->removeAllTechniques();
        material->unload();
        material->createTechnique()->createPass();
    } else {
        // This engine version has no manual materials (it resets the flag with a warning), so a
        // file export's materials are created like live ones.
        material = engine.materialManager->create(entry.name,
                                                  Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    }
    logLine("Compiling material " + entry.name + "\r\n");
    if (entry.isEngineMaterial)
        compileEngineMaterial(entry, *material, log_);
    else
        setUpPass(*material->getTechnique(0)->getPass(0), entry, log_);

    if (engine.engineMaterialMode)
        return;
    if (!engine.liveMaterialMode) {
        if (!engine.materialSerializer)
            throw std::logic_error("compileMaterial '" + entry.name +
                                   "': the run has no material serializer");
        engine.materialSerializer->queueForExport(material, false, false);
        exportedMaterials().push_back(material);
        return;
    }
    material->load();
    if (viewport_)
        viewport_->addMaterial(material.get(), entry.hostMaterial);
}
