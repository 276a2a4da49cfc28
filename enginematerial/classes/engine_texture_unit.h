#pragma once
// The engine texture unit ("Ogre TextureUnit", Class_ID (0x66E7203B, 0x1008D8F)): the settings
// of one engine texture unit and its bitmap file.
//
// References and sub-maps: 0 an optional host texture map shown in the unit's place by the host
// renderer, 1 the parameter block "textureUnit". The bitmap file name is saved in chunk 0x8110
// and reached by other libraries through ITextureUnitBitmap (common/gesso_objects.h).

#include "common/gesso_objects.h"
#include "enginematerial/classes/gesso_object.h"

namespace gesso {

constexpr USHORT kBitmapChunk = 0x8110;

class EngineTextureUnit : public GessoObject<Texmap, Texmap, 1>, public ITextureUnitBitmap {
public:
    EngineTextureUnit();

    Class_ID ClassID() const override;
    std::string GetClassName() const override;
    BaseInterface* GetInterface(Interface_ID id) override;
    using GessoObject::GetInterface;

    int NumSubTexmaps() override { return 1; }
    Texmap* GetSubTexmap(int i) override { return sub(i); }
    void SetSubTexmap(int i, Texmap* m) override { setSub(i, m); }

    std::string bitmapFileName() override { return bitmapFile_; }
    void setBitmapFileName(const std::string& name) override;
    // Whether the bitmap has been loaded for showing (the panel loads it on demand).
    bool bitmapLoaded() const { return bitmapLoaded_; }
    void setBitmapLoaded() { bitmapLoaded_ = true; }
    // The unit's open rollout (null: none): its bitmap button follows every change of the file
    // name, also one made by code.
    void setPanel(HWND panel);

protected:
    ClassDesc2& classDesc() override;
    void resetOwn() override;
    IOResult saveOwn(ISave& isave) override;
    IOResult loadOwnChunk(ILoad& iload) override;
    IOResult loadFinished() override;
    void copyOwnTo(GessoObject& copy) override;

private:
    void showBitmapName();

    std::string bitmapFile_;
    bool bitmapLoaded_ = false;
    HWND panel_ = nullptr;
    std::string loadedName_; // chunk 0x8110 while loading, applied when all chunks are read
};

} // namespace gesso
