#pragma once
// A bitmap texture: an image file name as the artist chose it (possibly relative or bare; it is
// resolved along the scene's bitmap search paths when asked), its alpha source and its own
// coordinate generator, owned by the texture.

#include "workbench/scene/uv_generator.h"

namespace workbench {

class BitmapTexture : public BitmapTex {
public:
    explicit BitmapTexture(std::string fileName = {}, const std::string& name = "Map")
        : fileName_(std::move(fileName)) {
        SetName(name);
    }
    std::string GetClassName() const override { return "Bitmap"; }
    std::string GetMapName() override { return fileName_; }
    int GetAlphaSource() override { return alphaSource_; }
    StdUVGen* GetTheUVGen() override { return &uvGen_; }
    int GetMapChannel() override { return uvGen_.mapChannel; }

    void setFileName(const std::string& f) {
        fileName_ = f;
        changed();
    }
    const std::string& fileName() const { return fileName_; }
    // ALPHA_FILE, ALPHA_RGB or ALPHA_NONE.
    void setAlphaSource(int source) {
        alphaSource_ = source;
        changed();
    }
    UVGenerator& uvGen() { return uvGen_; }
    const UVGenerator& uvGen() const { return uvGen_; }
    void changed() { NotifyDependents(FOREVER, PART_TEXMAP, REFMSG_CHANGE); }

private:
    std::string fileName_;
    int alphaSource_ = ALPHA_FILE;
    UVGenerator uvGen_;
};

} // namespace workbench
