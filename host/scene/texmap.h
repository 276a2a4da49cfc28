#pragma once
// Texture maps, bitmap textures and their coordinate generators.

#include <functional>
#include <string>

#include "host/scene/material.h"

// Tiling flags of a coordinate generator.
constexpr int U_WRAP = 1;
constexpr int V_WRAP = 2;
constexpr int U_MIRROR = 4;
constexpr int V_MIRROR = 8;

// Where a bitmap's alpha comes from.
constexpr int ALPHA_FILE = 0; // the image's own alpha channel
constexpr int ALPHA_RGB = 2;
constexpr int ALPHA_NONE = 3;

// The UV generator of a texture: offsets, tiling (repeat count), rotation and tiling flags.
class HOST_API StdUVGen : public MtlBase {
public:
    SClass_ID SuperClassID() const override { return UVGEN_CLASS_ID; }
    Class_ID ClassID() const override { return Class_ID(0x0000100, 0); }
    virtual float GetUOffs(TimeValue t = 0) = 0;
    virtual float GetVOffs(TimeValue t = 0) = 0;
    virtual float GetUScl(TimeValue t = 0) = 0;
    virtual float GetVScl(TimeValue t = 0) = 0;
    virtual float GetUAng(TimeValue t = 0) = 0; // radians
    virtual float GetVAng(TimeValue t = 0) = 0;
    virtual float GetWAng(TimeValue t = 0) = 0;
    virtual int GetTextureTiling() = 0; // U_WRAP | V_WRAP | U_MIRROR | V_MIRROR bits
    virtual int GetMapChannel() = 0;    // 1 and up
};

class HOST_API Texmap : public MtlBase {
public:
    SClass_ID SuperClassID() const override { return TEXMAP_CLASS_ID; }
    // The coordinate generator; null for maps without one.
    virtual StdUVGen* GetTheUVGen() { return nullptr; }
    virtual int GetMapChannel() { return 1; }
};

// The bitmap texture, Class_ID (0x240, 0).
class HOST_API BitmapTex : public Texmap {
public:
    Class_ID ClassID() const override { return BMTEX_CLASS_ID; }
    // The file name as stored in the scene (may be relative or a bare name).
    virtual std::string GetMapName() = 0;
    virtual int GetAlphaSource() = 0;
};

// Bitmap file lookup along the host's bitmap search paths.
class HOST_API BitmapInfo {
public:
    void SetName(const std::string& n) { name_ = n; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

// Resolves bi's name along the host's bitmap search paths; on success writes the full path and
// returns true.
HOST_API bool BMMGetFullFilename(BitmapInfo* bi, std::string& fullPath);

// The host application's lookup behind BMMGetFullFilename, installed when it starts (an empty
// function removes it). Without one, only a name that is an existing file resolves, to itself.
using BitmapResolver = std::function<bool(const std::string& name, std::string& fullPath)>;
HOST_API void SetBitmapResolver(BitmapResolver resolver);
