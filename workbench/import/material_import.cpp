// Assimp materials become standard materials: colours, shininess, opacity, two-sided, and the
// diffuse, self-illumination and opacity bitmaps with their coordinate transforms. Embedded
// textures are written out as image files.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include <assimp/material.h>

#include "workbench/import/import_context.h"
#include "workbench/scene/bitmap_texture.h"
#include "workbench/scene/standard_material.h"

namespace workbench::import {

namespace {

namespace fs = std::filesystem;

// The AI_MATKEY macros expand to key, type and index, which is why these are three separate
// parameters. The default comes back when the property is missing or cannot be read as a colour.
Color color(const aiMaterial& m, const char* key, unsigned type, unsigned index, const Color& dflt) {
    aiColor3D c;
    if (m.Get(key, type, index, c) != AI_SUCCESS)
        return dflt;
    return Color(c.r, c.g, c.b);
}

// A value that is not finite counts as missing. The clamps in make would let a NaN through,
// because every comparison with it is false.
float real(const aiMaterial& m, const char* key, unsigned type, unsigned index, float dflt) {
    float f = 0;
    return m.Get(key, type, index, f) == AI_SUCCESS && std::isfinite(f) ? f : dflt;
}

// File names made from texture names stay inside the texture folder.
std::string safeFileName(std::string name) {
    // Path separators, the characters Windows refuses and control characters become underscores,
    // so "a/b:c.png" turns into "a_b_c.png". The cast to unsigned char keeps UTF-8 bytes above 127
    // from looking negative and being replaced as control characters.
    for (char& ch : name)
        if (ch == '/' || ch == '\\' || ch == ':' || ch == '*' || ch == '?' || ch == '"' || ch == '<' ||
            ch == '>' || ch == '|' || static_cast<unsigned char>(ch) < 32)
            ch = '_';
    // The conditional applies to the whole chain of tests: an empty name or one of the two
    // directory names yields "texture".
    return name.empty() || name == "." || name == ".." ? "texture" : name;
}

// Uncompressed texels as a 32-bit true-colour TGA, bottom-up as TGA wants it.
std::string tgaOf(const aiTexture& tex) {
    // The header is 18 bytes, with zero for every field not set below. Type 2 is uncompressed true
    // colour, and the sizes are stored low byte first: a width of 300 (0x012C) gives 0x2C, then
    // 0x01. The last byte declares 8 alpha bits and leaves the origin at the bottom left.
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = static_cast<char>(tex.mWidth & 0xFF);
    out[13] = static_cast<char>((tex.mWidth >> 8) & 0xFF);
    out[14] = static_cast<char>(tex.mHeight & 0xFF);
    out[15] = static_cast<char>((tex.mHeight >> 8) & 0xFF);
    out[16] = 32;
    out[17] = 8;
    // Assimp stores the top row first, so rows are taken from mHeight - 1 down to 0. The test
    // before the decrement ends the loop at row 0 without the unsigned counter wrapping inside the
    // body.
    for (unsigned y = tex.mHeight; y-- > 0;)
        for (unsigned x = 0; x < tex.mWidth; ++x) {
            const aiTexel& t = tex.pcData[static_cast<size_t>(y) * tex.mWidth + x];
            // TGA stores the channels as blue, green, red, alpha.
            out += static_cast<char>(t.b);
            out += static_cast<char>(t.g);
            out += static_cast<char>(t.r);
            out += static_cast<char>(t.a);
        }
    return out;
}

// A short-lived worker, built anew for each request. What must outlast it, the finished materials
// and the embedded textures already written, lives in the context and is reached through
// references.
class Materials {
public:
    explicit Materials(ImportContext& ctx) : ctx_(ctx) {}

    // An index outside the scene's materials gives null. Any other index is converted once and
    // then served from the map, so meshes with the same Assimp material share one object.
    Mtl* get(unsigned index) {
        if (index >= ctx_.ai.mNumMaterials)
            return nullptr;
        auto it = made_.find(index);
        if (it != made_.end())
            return it->second;
        Mtl* m = make(index);
        made_[index] = m;
        return m;
    }

private:
    // The new material's own defaults serve as fallbacks, so the object is created before any
    // property is read. The default shininess is multiplied by 100 to pass through the same
    // division as a file value: an exponent of 25 becomes 0.25, and 200 is clamped to 1.
    StandardMaterial* make(unsigned index) {
        const aiMaterial& am = *ctx_.ai.mMaterials[index];
        aiString name;
        am.Get(AI_MATKEY_NAME, name);
        auto* m = ctx_.scene.add<StandardMaterial>(name.length ? std::string(name.C_Str())
                                                               : "Material" + std::to_string(index));
        // Must be set before the ambient, whose fallback is this result.
        m->diffuse = color(am, AI_MATKEY_COLOR_DIFFUSE, m->diffuse);
        // What the model does not state is not invented: no highlight without a specular
        // colour (the engine applies a specular colour with shininess 0 to the whole surface),
        // and an ambient locked to the diffuse, as the host's standard material keeps it.
        m->ambient = color(am, AI_MATKEY_COLOR_AMBIENT, m->diffuse);
        m->specular = color(am, AI_MATKEY_COLOR_SPECULAR, Color(0, 0, 0));
        // The engine's shininess is the host's times 100: the file's Phong exponent up to 100.
        m->shininess = std::clamp(real(am, AI_MATKEY_SHININESS, m->shininess * 100.0f) / 100.0f, 0.0f, 1.0f);
        m->shininessStrength = std::clamp(real(am, AI_MATKEY_SHININESS_STRENGTH, 1.0f), 0.0f, 9.99f);
        m->opacity = std::clamp(real(am, AI_MATKEY_OPACITY, 1.0f), 0.0f, 1.0f);
        // Black, stated or assumed, leaves the self-illumination colour switched off.
        const Color emissive = color(am, AI_MATKEY_COLOR_EMISSIVE, Color(0, 0, 0));
        if (emissive.r > 0 || emissive.g > 0 || emissive.b > 0) {
            m->selfIllumColorOn = true;
            m->selfIllumColor = emissive;
        }
        // Without the key the material keeps its default; a missing value is not read as
        // one-sided.
        int twoSided = 0;
        if (am.Get(AI_MATKEY_TWOSIDED, twoSided) == AI_SUCCESS)
            m->twoSided = twoSided != 0;
        const std::string what = "material \"" + m->GetName() + "\"";
        // The base colour is tried only when the material has no diffuse texture entry. A diffuse
        // texture that is listed but not found still returns true, so it is reported and not
        // replaced by another map.
        bitmap(am, m, aiTextureType_DIFFUSE, ID_DI, what) ||
            bitmap(am, m, aiTextureType_BASE_COLOR, ID_DI, what);
        bitmap(am, m, aiTextureType_EMISSIVE, ID_SI, what);
        bitmap(am, m, aiTextureType_OPACITY, ID_OP, what);
        return m;
    }

    // True when the material has a texture of that type (found or not).
    bool bitmap(const aiMaterial& am, StandardMaterial* m, aiTextureType type, int slot,
                const std::string& what) {
        // Only the first texture of the type is used; further layers are not read.
        if (am.GetTextureCount(type) == 0)
            return false;
        aiString path;
        // Both directions start as wrap because a failed read leaves the variable as it was.
        aiTextureMapMode modes[2] = {aiTextureMapMode_Wrap, aiTextureMapMode_Wrap};
        unsigned uvIndex = 0;
        if (am.GetTexture(type, 0, &path, nullptr, &uvIndex, nullptr, nullptr, modes) != AI_SUCCESS)
            return true;
        am.Get(AI_MATKEY_MAPPINGMODE_U(type, 0), modes[0]);
        am.Get(AI_MATKEY_MAPPINGMODE_V(type, 0), modes[1]);
        const std::string kind = slot == ID_DI ? "diffuse" : slot == ID_SI ? "self-illumination" : "opacity";
        std::string file = fileFor(path, kind, what);
        // The warning was given when the image was first looked for. True still tells make that
        // the type was present.
        if (file.empty())
            return true;
        auto* tex = ctx_.scene.add<BitmapTexture>(file, fs::path(file).filename().string());
        UVGenerator& uv = tex->uvGen();
        // Assimp counts UV sets from 0 and map channels start at 1, so set 0 is channel 1, where
        // fillMesh puts it.
        uv.mapChannel = static_cast<int>(uvIndex) + 1;
        // Without this key the generator keeps its default offset, tiling and angle.
        aiUVTransform t;
        if (am.Get(AI_MATKEY_UVTRANSFORM(type, 0), t) == AI_SUCCESS) {
            uv.uOffset = t.mTranslation.x;
            uv.vOffset = t.mTranslation.y;
            uv.uTiling = t.mScaling.x;
            uv.vTiling = t.mScaling.y;
            uv.wAngle = t.mRotation;
        }
        // Modes other than wrap and mirror set no bit. Mirror in U with clamp in V gives U_MIRROR
        // alone.
        auto bits = [](aiTextureMapMode mode, int wrap, int mirror) {
            return mode == aiTextureMapMode_Wrap ? wrap : mode == aiTextureMapMode_Mirror ? mirror : 0;
        };
        uv.tiling = bits(modes[0], U_WRAP, U_MIRROR) | bits(modes[1], V_WRAP, V_MIRROR);
        int flags = 0;
        if (am.Get(AI_MATKEY_TEXFLAGS(type, 0), flags) == AI_SUCCESS && (flags & aiTextureFlags_IgnoreAlpha))
            tex->setAlphaSource(ALPHA_NONE);
        m->setTexmap(slot, tex);
        return true;
    }

    // The bitmap file name for a texture path; empty (and reported) when there is no image.
    std::string fileFor(const aiString& path, const std::string& kind, const std::string& what) {
        // Embedded textures come first: Assimp finds them by a reference such as "*0" or by their
        // stored file name. Only when there is none is the path looked up on disk.
        if (const aiTexture* embedded = ctx_.ai.GetEmbeddedTexture(path.C_Str()))
            return writeEmbedded(*embedded, path, kind, what);
        std::string name = path.C_Str();
        for (char& ch : name)
            if (ch == '\\')
                ch = '/';
        // The lookup is just a test. The name itself is returned, not the resolved path, so the
        // bitmap goes on depending on the scene's bitmap paths.
        if (!ctx_.scene.resolveBitmap(name).empty())
            return name;
        // Models made on other systems often spell their texture names in another case.
        if (std::string found = caseInsensitiveMatch(name); !found.empty())
            return found;
        ctx_.warn(kind + " texture \"" + std::string(path.C_Str()) + "\" of " + what +
                  " not found; the map is left out");
        return {};
    }

    // Only the last part of the path is compared, and only with files directly in the model's
    // folder: "Maps/WOOD.PNG" finds "wood.png" there. The spelling on disk is returned. A folder
    // that cannot be opened yields no entries and so an empty result.
    std::string caseInsensitiveMatch(const std::string& name) const {
        // The lambda takes unsigned char because tolower is undefined for negative values other
        // than EOF.
        auto lower = [](std::string t) {
            std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
            return t;
        };
        const std::string wanted = lower(fs::path(name).filename().string());
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(ctx_.modelFolder, ec))
            if (e.is_regular_file(ec) && lower(e.path().filename().string()) == wanted)
                return e.path().filename().string();
        return {};
    }

    std::string writeEmbedded(const aiTexture& tex, const aiString& path, const std::string& kind,
                              const std::string& what) {
        // Keyed by the texture's address, so materials that share a texture share its file. A
        // failed write is stored as an empty name, which keeps it from being tried and reported
        // again.
        auto it = written_.find(&tex);
        if (it != written_.end())
            return it->second;
        // In Assimp a height of 0 marks a compressed image, and mWidth is then its size in bytes.
        const bool compressed = tex.mHeight == 0;
        // The stem drops folder and extension, since the extension is chosen from the data below.
        // A texture without a name is called after the model: the first one of "car.fbx" becomes
        // "car_texture0".
        std::string base =
            tex.mFilename.length ? fs::path(tex.mFilename.C_Str()).stem().string() : std::string();
        if (base.empty())
            base = fs::path(ctx_.file).stem().string() + "_texture" + std::to_string(written_.size());
        std::string ext = compressed ? std::string(tex.achFormatHint) : "tga";
        if (ext.empty())
            ext = "bin";
        // Cleaned after joining, because the base name and the format hint both come from the
        // model.
        const std::string name = safeFileName(base + "." + ext);
        std::error_code ec;
        fs::create_directories(ctx_.textureFolder, ec);
        const fs::path target = fs::path(ctx_.textureFolder) / name;
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (compressed)
            out.write(reinterpret_cast<const char*>(tex.pcData), static_cast<std::streamsize>(tex.mWidth));
        else {
            const std::string tga = tgaOf(tex);
            out.write(tga.data(), static_cast<std::streamsize>(tga.size()));
        }
        // Closing flushes the buffer, so the test that follows also catches a write that fails at
        // the end. A folder that could not be created shows up here too, as a file that did not
        // open.
        out.close();
        if (!out) {
            ctx_.warn("embedded " + kind + " texture \"" + std::string(path.C_Str()) + "\" of " + what +
                      " could not be written to " + target.string() + "; the map is left out");
            written_[&tex] = {};
            return {};
        }
        // The result is a bare file name, so its folder has to be among the bitmap paths. It is
        // added once.
        std::vector<std::string> paths = ctx_.scene.bitmapPaths();
        if (std::find(paths.begin(), paths.end(), ctx_.textureFolder) == paths.end()) {
            paths.push_back(ctx_.textureFolder);
            ctx_.scene.setBitmapPaths(paths);
        }
        written_[&tex] = name;
        return name;
    }

    // Must stay declared before the two references, whose initialisers read it.
    ImportContext& ctx_;
    std::map<unsigned, Mtl*>& made_ = ctx_.materials;
    std::map<const aiTexture*, std::string>& written_ = ctx_.writtenTextures;
};

} // namespace

// The worker is a temporary, yet repeated calls with one index return the same material, because
// the cache belongs to the context. The result is null for an index out of range.
Mtl* importMaterial(ImportContext& ctx, unsigned index) {
    return Materials(ctx).get(index);
}

} // namespace workbench::import
