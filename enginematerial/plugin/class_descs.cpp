/*
 * Describes the plugin's four classes to the host: one descriptor type switches on its kind to
 * give names and ids and to create objects. The host-facing path is classDescAt, which prepares
 * the parameter blocks and the interface before handing out a descriptor by index. Each descriptor
 * is a single static object, so its address stays valid while the module is loaded.
 */
#include "enginematerial/plugin/class_descs.h"

#include "common/plugin_ids.h"
#include "enginematerial/classes/engine_material.h"
#include "enginematerial/classes/engine_pass.h"
#include "enginematerial/classes/engine_technique.h"
#include "enginematerial/classes/engine_texture_unit.h"
#include "enginematerial/evaluate/gesso_interface.h"
#include "enginematerial/plugin/param_blocks.h"
#include "enginematerial/plugin/strings.h"

namespace gesso {

// The cast to Animatable matters because void* forgets the type: a receiver must convert back to
// that same base, whose address can differ from that of the full object.
void* GessoClassDesc::Create(bool) {
    switch (kind_) {
    case Kind::material:
        return static_cast<Animatable*>(new EngineMaterial);
    case Kind::technique:
        return static_cast<Animatable*>(new EngineTechnique);
    case Kind::pass:
        return static_cast<Animatable*>(new EnginePass);
    case Kind::textureUnit:
        return static_cast<Animatable*>(new EngineTextureUnit);
    }
    return nullptr;
}

std::string GessoClassDesc::ClassName() {
    switch (kind_) {
    case Kind::material:
        return GetString(IDS_MATERIAL_CLASS);
    case Kind::technique:
        return GetString(IDS_TECHNIQUE_CLASS);
    case Kind::pass:
        return GetString(IDS_PASS_CLASS);
    case Kind::textureUnit:
        return GetString(IDS_TEXTURE_UNIT_CLASS);
    }
    return {};
}

// Texture units register as texture maps, the other three kinds as materials.
SClass_ID GessoClassDesc::SuperClassID() {
    return kind_ == Kind::textureUnit ? GESSO_TEXMAP_SUPER_CLASS_ID : GESSO_MATERIAL_SUPER_CLASS_ID;
}

Class_ID GessoClassDesc::ClassID() {
    switch (kind_) {
    case Kind::material:
        return GESSO_MATERIAL_CLASS_ID;
    case Kind::technique:
        return GESSO_TECHNIQUE_CLASS_ID;
    case Kind::pass:
        return GESSO_PASS_CLASS_ID;
    case Kind::textureUnit:
        return GESSO_TEXTURE_UNIT_CLASS_ID;
    }
    return {};
}

std::string GessoClassDesc::Category() {
    return GetString(IDS_CATEGORY);
}

// These names are literals, unlike the class names above, so they do not depend on the string
// table.
std::string GessoClassDesc::InternalName() {
    switch (kind_) {
    case Kind::material:
        return "ogreMaterial";
    case Kind::technique:
        return "ogreTechnique";
    case Kind::pass:
        return "ogrePass";
    case Kind::textureUnit:
        return "ogreTextureUnit";
    }
    return {};
}

// The address of a function in this module is enough to find the module's handle; classDescAt
// merely serves as that address.
HINSTANCE GessoClassDesc::HInstance() {
    return ModuleHandleOf(reinterpret_cast<const void*>(&classDescAt));
}

GessoClassDesc& materialClassDesc() {
    // Built on the first call and the same object on later ones, so anything attached to it stays
    // attached.
    static GessoClassDesc cd(GessoClassDesc::Kind::material);
    return cd;
}
GessoClassDesc& techniqueClassDesc() {
    static GessoClassDesc cd(GessoClassDesc::Kind::technique);
    return cd;
}
GessoClassDesc& passClassDesc() {
    static GessoClassDesc cd(GessoClassDesc::Kind::pass);
    return cd;
}
GessoClassDesc& textureUnitClassDesc() {
    static GessoClassDesc cd(GessoClassDesc::Kind::textureUnit);
    return cd;
}

ClassDesc* classDescAt(int i) {
    // Both calls run on every request, even for an index out of range, so they have to tolerate
    // repetition. They come first so that no descriptor leaves here without its parameter blocks.
    attachParamBlockDescs();
    gessoInterface();
    // The index order is material, pass, technique, texture unit, which differs from the order of
    // the switches above. Any other index gives null.
    switch (i) {
    case 0:
        return &materialClassDesc();
    case 1:
        return &passClassDesc();
    case 2:
        return &techniqueClassDesc();
    case 3:
        return &textureUnitClassDesc();
    default:
        return nullptr;
    }
}

} // namespace gesso
