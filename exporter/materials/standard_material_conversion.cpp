/*
 * Reads a host material into a MaterialEntry in two passes: colours first, from the material
 * itself, then texture units from its layers. A standard material is one layer and a blend has one
 * per sub-material; other kinds give no layers and keep just their colours. Each layer's maps go
 * through addTextureLayer, whose order of calls is the order of the units. The first unit matters
 * afterwards too, since its texture name decides whether the colours read earlier are replaced.
 */
#include "exporter/materials/standard_material_conversion.h"

#include <algorithm>

#include "common/plugin_ids.h"
#include "exporter/materials/engine_material_conversion.h"
#include "exporter/materials/texture_name.h"
#include "exporter/state/export_log.h"
#include "host/scene/material.h"
#include "host/scene/texmap.h"

namespace {

// Self-illumination amount to engine emissive, the host's mapping of amount to grey.
constexpr float selfIlluminationScale = 0.588235f;

static_assert(U_WRAP == TextureUnitFlag::wrapU && V_WRAP == TextureUnitFlag::wrapV &&
                  U_MIRROR == TextureUnitFlag::mirrorU && V_MIRROR == TextureUnitFlag::mirrorV,
              "host tiling bits are copied to the texture unit flags unchanged");

Ogre::ColourValue engineColour(const Color& c) {
    return Ogre::ColourValue(c.r, c.g, c.b, 1.0f);
}

} // namespace

void convertStandardMaterial(Mtl* hostMaterial, MaterialEntry& target, bool liveMaterialMode,
                             ExportLog* log) {
    // Strength is capped at 1 before it scales the specular colour: 0.5 turns a channel of 0.8
    // into 0.4, while 1.5 leaves it at 0.8.
    const float strength = std::min(hostMaterial->GetShinStr(0), 1.0f);
    target.diffuse = engineColour(hostMaterial->GetDiffuse(0));
    target.ambient = engineColour(hostMaterial->GetAmbient(0));
    target.specular = engineColour(hostMaterial->GetSpecular(0) * strength);
    target.shininess = hostMaterial->GetShininess(0) * 100.0f;
    if (hostMaterial->GetSelfIllumColorOn(0)) {
        target.selfIllumination = engineColour(hostMaterial->GetSelfIllumColor(0));
    } else {
        // An amount of 0.5 gives a grey of about 0.294.
        const float grey = hostMaterial->GetSelfIllum(0) * selfIlluminationScale;
        target.selfIllumination = Ogre::ColourValue(grey, grey, grey, 1.0f);
    }

    // A baked shell keeps the colours read above from itself; its maps come from the baked
    // material.
    Mtl* material = hostMaterial;
    if (material->ClassID() == BAKE_SHELL_CLASS_ID) {
        if (log)
            log->logMessage("Material '" + material->GetName() +
                            "' is baked class, getting second submaterial\r\n");
        // The second sub-material may be null; the entry then ends up with colours and no texture
        // units.
        material = material->GetSubMtl(1);
    }

    // Cleared before the null check, so that a reused entry cannot keep the units of an earlier
    // conversion.
    target.textureUnits.clear();
    if (!material)
        return;
    std::vector<Mtl*> layers;
    if (auto* standard = dynamic_cast<StdMat*>(material); standard && material->ClassID() == DMTL_CLASS_ID) {
        layers.push_back(material);
        // The two flags are only ever set here, so a value the entry already had stays when the
        // material does not ask for it.
        if (standard->GetTwoSided())
            target.twoSided = true;
        if (material->GetSubTexmap(ID_OP))
            target.alphaBlended = true;
    } else if (material->ClassID() == MIXMAT_CLASS_ID) {
        // Empty slots are kept as null, because the position in the list picks the coordinate set
        // and the blending; dropping one would shift the layers after it.
        for (int i = 0; i < material->NumSubMtls(); ++i)
            layers.push_back(material->GetSubMtl(i));
    }

    for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
        Mtl* layer = layers[i];
        if (!layer)
            continue;
        if (Texmap* diffuseMap = layer->GetSubTexmap(ID_DI)) {
            // Layer 0 reads coordinate set 0 and is plain, layer 1 reads set 1 and is added.
            // Self-illumination maps lie two sets higher, so those of layers 0 and 1 use sets 2
            // and 3.
            addTextureLayer(target.textureUnits, diffuseMap, i,
                            i > 0 ? LayerKind::additive : LayerKind::plain, liveMaterialMode);
            // The texture carries the surface colour; the ambient term would only darken it.
            if (!target.textureUnits.empty() && !target.textureUnits.front().textureName.empty()) {
                target.diffuse = Ogre::ColourValue::White;
                target.ambient.r = target.ambient.g = target.ambient.b = 0.0f;
            }
        }
        if (Texmap* selfIlluminationMap = layer->GetSubTexmap(ID_SI))
            addTextureLayer(target.textureUnits, selfIlluminationMap, i + 2, LayerKind::lightMap,
                            liveMaterialMode);
    }
}

void addTextureLayer(std::vector<TextureUnitEntry>& textureUnits, Texmap* texture, int coordinateSet,
                     LayerKind layerKind, bool liveMaterialMode) {
    if (!texture)
        return;
    // An engine texture unit brings its own settings; the coordinate set and layer kind passed in
    // are not used for it.
    if (texture->ClassID() == GESSO_TEXTURE_UNIT_CLASS_ID) {
        addEngineTextureUnit(textureUnits, texture, liveMaterialMode);
        return;
    }
    auto* bitmap = dynamic_cast<BitmapTex*>(texture);
    if (!bitmap || texture->ClassID() != BMTEX_CLASS_ID)
        return;

    TextureUnitEntry unit;
    unit.coordinateSet = coordinateSet;
    unit.textureName = engineTextureName(bitmap->GetMapName(), liveMaterialMode);
    unit.hostFileName = bitmap->GetMapName();
    if (StdUVGen* uv = bitmap->GetTheUVGen()) {
        const unsigned tilingBits = TextureUnitFlag::wrapU | TextureUnitFlag::wrapV |
                                    TextureUnitFlag::mirrorU | TextureUnitFlag::mirrorV;
        // Masked because the host's tiling value may hold other bits, which would otherwise land
        // on unrelated unit flags.
        unit.flags |= static_cast<unsigned>(uv->GetTextureTiling()) & tilingBits;
        unit.scrollU = uv->GetUOffs(0);
        unit.scrollV = uv->GetVOffs(0);
        unit.scaleU = uv->GetUScl(0);
        unit.scaleV = uv->GetVScl(0);
        unit.rotate = uv->GetWAng(0);
    }
    if (layerKind == LayerKind::additive)
        unit.flags |= TextureUnitFlag::additiveLayer;
    else if (layerKind == LayerKind::lightMap)
        unit.flags |= TextureUnitFlag::lightMapLayer;
    if (bitmap->GetAlphaSource() == ALPHA_FILE)
        unit.flags |= TextureUnitFlag::alphaTest;
    textureUnits.push_back(unit);
}
