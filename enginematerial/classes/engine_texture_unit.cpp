/*
 * Keeps a texture unit's bitmap file name in step with its loaded flag, its rollout button and its
 * saved chunk. Reset, load, clone and outside callers end in setBitmapFileName, which handles flag
 * and button for them. While a scene is read, the name waits in loadedName_ until loadFinished
 * applies it.
 */
#include "enginematerial/classes/engine_texture_unit.h"

#include "common/plugin_ids.h"
#include "enginematerial/panels/panel_ids.h"
#include "enginematerial/plugin/class_descs.h"
#include "enginematerial/plugin/param_blocks.h"
#include "host/ui/custom_controls.h"
#include "host/ui/dialogs.h"

namespace gesso {

EngineTextureUnit::EngineTextureUnit() {
    // This call has to come first: makeBlock builds from the descriptor attached to the class
    // descriptor.
    textureUnitBlockDesc();
    makeBlock();
}

Class_ID EngineTextureUnit::ClassID() const {
    return GESSO_TEXTURE_UNIT_CLASS_ID;
}

std::string EngineTextureUnit::GetClassName() const {
    return textureUnitClassDesc().ClassName();
}

ClassDesc2& EngineTextureUnit::classDesc() {
    return textureUnitClassDesc();
}

BaseInterface* EngineTextureUnit::GetInterface(Interface_ID id) {
    if (id == TEXTURE_UNIT_BITMAP_INTERFACE_ID)
        return static_cast<ITextureUnitBitmap*>(this);
    return GessoObject::GetInterface(id);
}

void EngineTextureUnit::setBitmapFileName(const std::string& name) {
    // Setting the same name again keeps the flag, so a bitmap already loaded for showing is not
    // loaded twice.
    if (name != bitmapFile_)
        bitmapLoaded_ = false;
    bitmapFile_ = name;
    showBitmapName();
}

void EngineTextureUnit::setPanel(HWND panel) {
    panel_ = panel;
    showBitmapName();
}

void EngineTextureUnit::showBitmapName() {
    if (!panel_)
        return;
    // Each button fetched with GetICustButton has to be given back with ReleaseICustButton.
    if (ICustButton* button = GetICustButton(GetDlgItem(panel_, IDC_TU_BITMAP))) {
        button->SetText(bitmapFile_.empty() ? "None" : bitmapFile_);
        ReleaseICustButton(button);
    }
}

void EngineTextureUnit::resetOwn() {
    setBitmapFileName({});
}

IOResult EngineTextureUnit::saveOwn(ISave& isave) {
    isave.BeginChunk(kBitmapChunk);
    isave.WriteCString(bitmapFile_);
    return isave.EndChunk();
}

IOResult EngineTextureUnit::loadOwnChunk(ILoad& iload) {
    if (iload.CurChunkID() == kBitmapChunk)
        return iload.ReadCString(loadedName_);
    return IO_OK;
}

IOResult EngineTextureUnit::loadFinished() {
    // On a new unit, a scene without the bitmap chunk leaves loadedName_ empty, which gives "None"
    // on the button.
    setBitmapFileName(loadedName_);
    return IO_OK;
}

void EngineTextureUnit::copyOwnTo(GessoObject& copy) {
    static_cast<EngineTextureUnit&>(copy).setBitmapFileName(bitmapFile_);
}

} // namespace gesso
