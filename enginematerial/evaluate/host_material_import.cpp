/*
 * Has the exporter compile a host material into engine form and reads the result back into new
 * Gesso objects. importHostMaterial sets up an EngineMaterialCompile, takes the first compiled
 * name and walks down from technique to pass to texture unit; each level creates its object, fills
 * it and returns it to be put into a slot of its parent. The compile object has to live until
 * reading ends, because its destructor removes the compiled materials or takes down the temporary
 * engine holding them.
 */
#include "enginematerial/evaluate/host_material_import.h"

#include <algorithm>
#include <optional>
#include <string>

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "common/exporter_interface.h"
#include "common/gesso_objects.h"
#include "common/gesso_params.h"
#include "common/plugin_ids.h"
#include "enginematerial/evaluate/temporary_engine.h"
#include "enginematerial/plugin/engine_directory.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/paramblock.h"
#include "host/scene/interface.h"
#include "host/scene/material.h"
#include "host/scene/texmap.h"

namespace gesso {

namespace {

// Handed to the exporter for naming. Lookups use the names the exporter reports back, so nothing
// here builds a name from it.
constexpr const char* kNamePrefix = "__GESSO_";

// Looked up on every call. Null when the exporter's class is not registered, which
// importHostMaterial treats as nothing to do.
ITallow* findExporter() {
    ClassDesc* cd = GetClassDirectory().FindClass(TALLOW_SUPER_CLASS_ID, TALLOW_CLASS_ID);
    return cd ? static_cast<ITallow*>(cd->GetInterface(TALLOW_INTERFACE_ID)) : nullptr;
}

// The host returns an untyped pointer, which has to be read as Animatable before dynamic_cast can
// find T. Null when creation fails or the object is of another type.
template <typename T> T* create(Interface& host, SClass_ID super, Class_ID id) {
    void* made = host.CreateInstance(super, id);
    return made ? dynamic_cast<T*>(static_cast<Animatable*>(made)) : nullptr;
}

// Drops the engine colour's alpha.
Color hostColour(const Ogre::ColourValue& c) {
    return Color(c.r, c.g, c.b);
}

// The exporter's switches for one engine-material compile, and the engine it compiles into; put
// back however the compile ends.
class EngineMaterialCompile {
public:
    explicit EngineMaterialCompile(ExporterPointers& ptrs) : ptrs_(ptrs) {
        *ptrs_.liveMaterialMode = true;
        // A running engine's manager is used when there is one; otherwise a temporary engine is
        // made and lives as long as this object.
        manager_ = Ogre::MaterialManager::getSingletonPtr();
        if (!manager_) {
            engine_.emplace();
            manager_ = engine_->materialManager();
        }
        *ptrs_.materialManager = manager_;
        *ptrs_.engineMaterialMode = true;
    }
    // The body runs before the members are destroyed, so the exporter's manager pointer is cleared
    // while a temporary engine still exists.
    ~EngineMaterialCompile() {
        *ptrs_.liveMaterialMode = false;
        *ptrs_.materialManager = nullptr;
        *ptrs_.engineMaterialMode = false;
        // In an engine that runs on, the compiled materials would be found again by the next
        // read-back of the same names, which would then not see the host material's changes.
        if (!engine_)
            for (const auto& entry : names)
                if (!entry.first.empty())
                    manager_->remove(entry.first);
    }
    EngineMaterialCompile(const EngineMaterialCompile&) = delete;
    EngineMaterialCompile& operator=(const EngineMaterialCompile&) = delete;

    Ogre::MaterialManager& manager() { return *manager_; }
    // Filled by the exporter; the first part of an entry is the compiled material's name, and
    // entries where it is empty are skipped.
    MaterialNameList names;

private:
    ExporterPointers& ptrs_;
    Ogre::MaterialManager* manager_ = nullptr;
    // Holds a value only when no material manager existed; the destructor then need not remove
    // materials one by one.
    std::optional<TemporaryEngine> engine_;
};

Texmap* readTextureUnit(Interface& host, const Ogre::TextureUnitState& state) {
    auto* unit = create<Texmap>(host, TEXMAP_CLASS_ID, GESSO_TEXTURE_UNIT_CLASS_ID);
    if (!unit)
        return nullptr;
    if (!state.getTextureName().empty())
        if (auto* bitmap =
                static_cast<ITextureUnitBitmap*>(unit->GetInterface(TEXTURE_UNIT_BITMAP_INTERFACE_ID)))
            bitmap->setBitmapFileName(state.getTextureName());
    IParamBlock2* b = unit->GetParamBlock(0);
    b->SetValue(tu_texCoord, 0, static_cast<int>(state.getTextureCoordSet()));
    b->SetValue(tu_scrollX, 0, state.getTextureUScroll());
    b->SetValue(tu_scrollY, 0, state.getTextureVScroll());
    // The unit's block holds what its export turns into these engine values again: the host
    // tiling (the reciprocal of the engine scale) and the host rotation (the negated angle).
    b->SetValue(tu_rotate, 0, -state.getTextureRotate().valueRadians());
    // An engine scale of 0.5 becomes a tiling of 2; a scale of 0 becomes 1, which avoids dividing
    // by zero.
    const float u = state.getTextureUScale(), v = state.getTextureVScale();
    b->SetValue(tu_scaleX, 0, u == 0.0f ? 1.0f : 1.0f / u);
    b->SetValue(tu_scaleY, 0, v == 0.0f ? 1.0f : 1.0f / v);
    // Only the u direction decides. A mode outside these three, such as border, leaves the value
    // the new block started with.
    switch (state.getTextureAddressingMode().u) {
    case Ogre::TAM_WRAP:
        b->SetValue(tu_addressMode, 0, 0);
        break;
    case Ogre::TAM_MIRROR:
        b->SetValue(tu_addressMode, 0, 1);
        break;
    case Ogre::TAM_CLAMP:
        b->SetValue(tu_addressMode, 0, 2);
        break;
    default:
        break;
    }
    return unit;
}

Mtl* readPass(Interface& host, Ogre::Pass& pass) {
    auto* made = create<Mtl>(host, MATERIAL_CLASS_ID, GESSO_PASS_CLASS_ID);
    if (!made)
        return nullptr;
    IParamBlock2* b = made->GetParamBlock(0);
    b->SetValue(pass_diffuse, 0, hostColour(pass.getDiffuse()));
    b->SetValue(pass_ambient, 0, hostColour(pass.getAmbient()));
    b->SetValue(pass_specular, 0, hostColour(pass.getSpecular()));
    b->SetValue(pass_emissive, 0, hostColour(pass.getSelfIllumination()));
    b->SetValue(pass_glossiness, 0, pass.getShininess());
    // Culling and blending are written only for the cases tested here; otherwise the new block
    // keeps its initial values.
    if (pass.getCullingMode() == Ogre::CULL_NONE)
        b->SetValue(pass_cullHardware, 0, static_cast<int>(Ogre::CULL_NONE));
    if (pass.getManualCullingMode() == Ogre::MANUAL_CULL_NONE)
        b->SetValue(pass_cullSoftware, 0, static_cast<int>(Ogre::MANUAL_CULL_NONE));
    if (pass.getSourceBlendFactor() == Ogre::SBF_SOURCE_ALPHA &&
        pass.getDestBlendFactor() == Ogre::SBF_ONE_MINUS_SOURCE_ALPHA)
        b->SetValue(pass_blendType, 0, 0);
    b->SetValue(pass_alphaFunc, 0, static_cast<int>(pass.getAlphaRejectFunction()));
    b->SetValue(pass_alphaValue, 0, static_cast<int>(pass.getAlphaRejectValue()));
    // Units beyond the available slots are dropped. Unit u goes into slot u, so one that cannot be
    // created leaves a gap and the others keep their places.
    const int units = std::min<int>(pass.getNumTextureUnitStates(), kTextureUnitSlots);
    for (int u = 0; u < units; ++u)
        if (Texmap* unit = readTextureUnit(host, *pass.getTextureUnitState(static_cast<unsigned short>(u)))) {
            unit->SetName("textureUnit_" + std::to_string(u));
            made->SetSubTexmap(u, unit);
        }
    return made;
}

Mtl* readTechnique(Interface& host, Ogre::Technique& technique) {
    auto* made = create<Mtl>(host, MATERIAL_CLASS_ID, GESSO_TECHNIQUE_CLASS_ID);
    if (!made)
        return nullptr;
    const int passes = std::min<int>(technique.getNumPasses(), kPassSlots);
    // Unlike texture units, passes close up: if pass 0 cannot be created, pass 1 lands in slot 0
    // but is still named "pass_1".
    int slot = 0;
    for (int p = 0; p < passes; ++p)
        if (Mtl* pass = readPass(host, *technique.getPass(static_cast<unsigned short>(p)))) {
            pass->SetName("pass_" + std::to_string(p));
            made->SetSubMtl(slot++, pass);
        }
    return made;
}

} // namespace

bool importHostMaterial(Mtl* engineMaterial, Mtl* hostMaterial) {
    Interface* host = GetCOREInterface();
    ITallow* exporter = findExporter();
    if (!engineMaterial || !hostMaterial || !exporter || !host)
        return true;
    EngineDirectory directory;
    ExporterPointers* ptrs = exporter->getExporterPtr();
    if (!ptrs)
        return true;
    // Declared after `directory`, so it is torn down first, on every way out of the function.
    EngineMaterialCompile compile(*ptrs);
    exporter->updateMaterial(hostMaterial, kNamePrefix, &compile.names);

    // The first compiled entry: a multi-material's lowest place that holds a material.
    std::string name;
    for (const auto& entry : compile.names)
        if (!entry.first.empty()) {
            name = entry.first;
            break;
        }
    // Nothing was compiled, so the engine material stays as it was and this does not count as a
    // failure.
    if (name.empty())
        return true;
    // This shared pointer is declared after `compile` and so is released before the manager can go
    // away.
    Ogre::MaterialPtr material = compile.manager().getByName(name);
    if (!material)
        return false;
    const int techniques = std::min<int>(material->getNumTechniques(), kTechniqueSlots);
    // Slot 0 is the host material's, hence the offset of one. A technique that cannot be created
    // leaves its slot's earlier content.
    for (int t = 0; t < techniques; ++t)
        if (Mtl* technique = readTechnique(*host, *material->getTechnique(static_cast<unsigned short>(t)))) {
            technique->SetName("technique_" + std::to_string(t));
            engineMaterial->SetSubMtl(t + 1, technique);
        }
    return true;
}

} // namespace gesso
