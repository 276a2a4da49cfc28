// Gesso materials, techniques and texture units, and host materials found in their slots, as
// plain data.

#include "exporter/materials/engine_material_conversion.h"

#include "common/gesso_objects.h"
#include "common/gesso_params.h"
#include "common/plugin_ids.h"
#include "exporter/materials/engine_value_tables.h"
#include "exporter/materials/standard_material_conversion.h"
#include "exporter/materials/texture_name.h"
#include "host/plugin/paramblock.h"
#include "host/scene/material.h"
#include "host/scene/texmap.h"

using namespace gesso;

namespace {

// Relies on the ids of a row of slots being consecutive, so that slot i has the first id plus i.
ParamID nth(ParamID first, int i) {
    return static_cast<ParamID>(first + i);
}

} // namespace

void convertEngineMaterial(Mtl* material, MaterialEntry& entry, bool liveMaterialMode, ExportLog* log) {
    auto data = std::make_shared<EngineMaterialData>();
    IParamBlock2* block = material->GetParamBlock(0);
    entry.isEngineMaterial = true;
    // Default data is still attached, so the entry counts as an engine material with no
    // techniques.
    if (!block) {
        entry.engineData = std::move(data);
        return;
    }
    data->receiveShadows = block->GetInt(mtl_receiveShadows) != 0;
    data->transparencyCastsShadows = block->GetInt(mtl_transparentCastsShadows) != 0;
    const bool lods = block->GetInt(mtl_techniquesAreLods) != 0;
    // Sub-material 0 is the material the host shows in its place, not a technique.
    for (int d = 0; d < kTechniqueSlots; ++d) {
        // Sub-materials are offset by one but parameters are not: slot 2 is sub-material 3 with
        // its switch at mtl_on1 + 2.
        Mtl* slot = material->GetSubMtl(d + 1);
        if (!slot || !block->GetInt(nth(mtl_on1, d)))
            continue;
        TechniqueEntry technique;
        if (slot->ClassID() == GESSO_TECHNIQUE_CLASS_ID) {
            convertEngineTechnique(slot, technique, liveMaterialMode, log);
        } else {
            // Any other host material, a Gesso pass placed here directly too, is one pass.
            technique.passes.emplace_back();
            convertStandardMaterialToPass(slot, technique.passes.back(), liveMaterialMode, log);
        }
        // The level is the number of techniques stored so far, while the distance belongs to the
        // slot. With slots 0, 1 and 3 in use the levels are 0, 1 and 2, and the last distance
        // comes from mtl_lod1 + 3. The size must be read before the technique is appended below.
        if (d > 0 && lods) {
            data->lodDistances.push_back(static_cast<float>(block->GetInt(nth(mtl_lod1, d))));
            technique.lodIndex = static_cast<unsigned short>(data->techniques.size());
        }
        data->techniques.push_back(std::move(technique));
    }
    entry.engineData = std::move(data);
}

void convertEngineTechnique(Mtl* technique, TechniqueEntry& entry, bool liveMaterialMode, ExportLog* log) {
    IParamBlock2* block = technique->GetParamBlock(0);
    // The technique then stays without passes, and the caller still stores it.
    if (!block)
        return;
    for (int i = 0; i < kPassSlots; ++i) {
        // Unlike the material's slots, pass slots start at sub-material 0.
        Mtl* slot = technique->GetSubMtl(i);
        if (!slot || !block->GetInt(nth(tech_on1, i)))
            continue;
        PassEntry pass;
        if (slot->ClassID() == GESSO_PASS_CLASS_ID)
            convertEnginePass(slot, pass, liveMaterialMode);
        else
            convertStandardMaterialToPass(slot, pass, liveMaterialMode, log);
        entry.passes.push_back(std::move(pass));
    }
}

void convertStandardMaterialToPass(Mtl* material, PassEntry& entry, bool liveMaterialMode, ExportLog* log) {
    // The standard conversion fills a whole material, so it runs on a scratch entry from which
    // only the fields a pass has are taken. Settings not copied here, such as depth and fog, keep
    // the defaults of PassEntry.
    MaterialEntry converted;
    convertStandardMaterial(material, converted, liveMaterialMode, log);
    entry.ambient = converted.ambient;
    entry.diffuse = converted.diffuse;
    entry.specular = converted.specular;
    entry.selfIllumination = converted.selfIllumination;
    entry.shininess = converted.shininess;
    entry.textureUnits = std::move(converted.textureUnits);
    // Both stages have to be switched off, since the defaults cull in hardware and in software,
    // and either one alone would still drop faces.
    if (converted.twoSided) {
        entry.hardwareCulling = Ogre::CULL_NONE;
        entry.softwareCulling = Ogre::MANUAL_CULL_NONE;
    }
    // The default factors, one and zero, overwrite the background. With these, an alpha of 0.25
    // mixes a quarter of the surface with three quarters of what lies behind it.
    if (converted.alphaBlended) {
        entry.sourceBlend = Ogre::SBF_SOURCE_ALPHA;
        entry.destinationBlend = Ogre::SBF_ONE_MINUS_SOURCE_ALPHA;
    }
}

void addEngineTextureUnit(std::vector<TextureUnitEntry>& textureUnits, Texmap* unit, bool liveMaterialMode) {
    TextureUnitEntry e;
    if (auto* bitmap =
            static_cast<ITextureUnitBitmap*>(unit->GetInterface(TEXTURE_UNIT_BITMAP_INTERFACE_ID))) {
        // The stored name is kept beside the engine name, because the latter may have lost its
        // directory. An empty name leaves both fields empty.
        const std::string stored = bitmap->bitmapFileName();
        if (!stored.empty()) {
            e.textureName = engineTextureName(stored, liveMaterialMode);
            e.hostFileName = stored;
        }
    }
    // Independent of the bitmap: a unit can have settings without a texture, or a texture with
    // default settings.
    if (IParamBlock2* b = unit->GetParamBlock(0)) {
        e.coordinateSet = b->GetInt(tu_texCoord);
        // The stored integers are cast directly, so they must equal the engine's enumerator
        // values; the same goes for the other casts below. The address mode is different and is
        // translated by textureAddressFlags.
        e.textureType = static_cast<Ogre::TextureType>(b->GetInt(tu_textureType));
        e.colourOperation = static_cast<Ogre::LayerBlendOperation>(b->GetInt(tu_blendType));
        e.environmentMap = b->GetInt(tu_envMap);
        e.flags = textureAddressFlags(b->GetInt(tu_addressMode));
        e.filtering = static_cast<Ogre::TextureFilterOptions>(b->GetInt(tu_filtering));
        e.maxAnisotropy = static_cast<unsigned>(b->GetInt(tu_maxAniso));
        e.scrollU = b->GetFloat(tu_scrollX);
        e.scrollV = b->GetFloat(tu_scrollY);
        e.scaleU = b->GetFloat(tu_scaleX);
        e.scaleV = b->GetFloat(tu_scaleY);
        e.rotate = b->GetFloat(tu_rotate);
        e.scrollAnimationU = b->GetFloat(tu_scrollAnimX);
        e.scrollAnimationV = b->GetFloat(tu_scrollAnimY);
        e.rotateAnimation = b->GetFloat(tu_rotateAnim);
        e.waveBase = b->GetFloat(tu_waveBase);
        e.waveFrequency = b->GetFloat(tu_waveFreq);
        e.wavePhase = b->GetFloat(tu_wavePhase);
        e.waveAmplitude = b->GetFloat(tu_waveAmplitude);
        e.transformType = static_cast<Ogre::TextureUnitState::TextureTransformType>(b->GetInt(tu_waveXform));
        e.waveType = static_cast<Ogre::WaveformType>(b->GetInt(tu_waveType));
    }
    // Appended even when neither a bitmap nor a block was found, so a unit's place in the list
    // does not depend on its content.
    textureUnits.push_back(std::move(e));
}
