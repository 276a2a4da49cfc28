#include "exporter/frame/settings_store.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <OGRE/OgreString.h>
#include <OGRE/OgreStringConverter.h>

#include "host/scene/material.h"
#include "host/scene/node.h"

namespace {

using Ogre::StringConverter;

// The fields of a stored value; absent keys give none.
Ogre::StringVector storedFields(INode& root, const std::string& key) {
    std::string value;
    if (!root.GetUserPropString(key, value))
        return {};
    return Ogre::StringUtil::split(value, ",");
}

// Reads field i into target when the value has it; a short value leaves the rest alone.
void readInt(const Ogre::StringVector& f, std::size_t i, int& target) {
    if (i < f.size())
        target = StringConverter::parseInt(f[i]);
}

void readBool(const Ogre::StringVector& f, std::size_t i, bool& target) {
    if (i < f.size())
        target = StringConverter::parseInt(f[i]) != 0;
}

// The engine's parser reads "inf" and "nan" (and numbers past the float range as inf), which no
// engine setting can use and the scene file cannot hold: such a field is refused here, where the
// key and the field are still known.
void readFiniteReal(const Ogre::StringVector& f, std::size_t i, float& target, const std::string& key,
                    const char* field) {
    if (i >= f.size())
        return;
    const float value = StringConverter::parseReal(f[i]);
    if (!std::isfinite(value))
        throw std::invalid_argument("the stored setting " + key +
                                    " (a user property of the scene root), field " + std::to_string(i + 1) +
                                    " (" + field + "), is \"" + f[i] + "\", not a finite number");
    target = value;
}

// Fields joined by "," with a "," after the last one.
std::string withTrailingCommas(const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& f : fields)
        out += f + ",";
    return out;
}

std::string str(int v) {
    return StringConverter::toString(v);
}
std::string str(float v) {
    return StringConverter::toString(v);
}

AnimationClip parseClip(const Ogre::StringVector& f) {
    AnimationClip clip;
    clip.name = f[0].substr(0, AnimationClip::maxNameLength);
    readInt(f, 1, clip.start);
    readInt(f, 2, clip.end);
    if (f.size() > 3)
        clip.loop = StringConverter::parseBool(f[3]);
    readInt(f, 4, clip.offset);
    if (f.size() > 5)
        clip.external = StringConverter::parseBool(f[5]);
    readInt(f, 6, clip.group);
    return clip;
}

// A name that splits back into exactly one field.
std::string storableName(const std::string& name) {
    if (name.empty())
        return "_";
    std::string out = name.substr(0, AnimationClip::maxNameLength);
    for (char& c : out)
        if (c == ',')
            c = '_';
    return out;
}

std::string formatClip(const AnimationClip& clip) {
    return storableName(clip.name) + "," + str(clip.start) + "," + str(clip.end) + "," +
           StringConverter::toString(clip.loop) + "," + str(clip.offset) + "," +
           StringConverter::toString(clip.external) + "," + str(clip.group);
}

void mirrorMaterialsBit(std::uint32_t flags, std::uint32_t& converterFlags) {
    if (flags & ExportFlag::exportMaterials)
        converterFlags |= ConverterFlag::exportMaterials;
    else
        converterFlags &= ~ConverterFlag::exportMaterials;
}

void loadClips(INode& root, AnimationClipList& clips) {
    clips.clear();
    std::string count;
    if (!root.GetUserPropString(SettingsKey::clipCount, count))
        return;
    const int n = StringConverter::parseInt(count);
    // The clip keys are written without gaps; a missing one ends the list, so that a damaged
    // count cannot make the loop run on through keys that were never written.
    for (int i = 0; i < n; ++i) {
        std::string value;
        if (!root.GetUserPropString(SettingsKey::clipPrefix + str(i), value))
            break;
        Ogre::StringVector fields = Ogre::StringUtil::split(value, ",");
        if (!fields.empty())
            clips.push_back(parseClip(fields));
    }
}

void resetSceneSettings(SceneSettings& s) {
    s.sceneManagerType = 0;
    s.worldGeometry.clear();
    s.shadowType = 0;
    s.shadowTextureSize = 512;
    s.shadowTextureCount = 1;
    s.skyType = 0;
    s.skyMaterial = nullptr;
    s.skyDist = 5000.0f;
    s.skyScale = 1000.0f;
    s.skyTiling = 10.0f;
    s.skyDrawFirst = 1;
    s.skyBow = 0.0f;
    s.skyXSegments = 16;
    s.skyYSegments = 16;
}

void loadSceneManager(INode& root, SceneSettings& s) {
    Ogre::StringVector f = storedFields(root, SettingsKey::sceneManager);
    if (f.empty())
        return;
    const std::uint32_t type = StringConverter::parseUnsignedInt(f[0]);
    s.sceneManagerType = type < 4 ? static_cast<int>(type) : 0;
    if (f.size() == 2)
        s.worldGeometry = f[1];
}

void loadShadows(INode& root, SceneSettings& s) {
    Ogre::StringVector f = storedFields(root, SettingsKey::shadows);
    if (f.empty())
        return;
    const int type = StringConverter::parseInt(f[0]);
    s.shadowType = type >= 0 && type <= 3 ? type : 0;
    readFiniteReal(f, 1, s.shadowColour.r, SettingsKey::shadows, "red");
    readFiniteReal(f, 2, s.shadowColour.g, SettingsKey::shadows, "green");
    readFiniteReal(f, 3, s.shadowColour.b, SettingsKey::shadows, "blue");
    readInt(f, 4, s.shadowTextureSize);
    readInt(f, 5, s.shadowTextureCount);
}

void loadSky(INode& root, SceneSettings& s) {
    Ogre::StringVector f = storedFields(root, SettingsKey::sky);
    if (f.empty())
        return;
    readInt(f, 0, s.skyType);
    readInt(f, 1, s.skyDrawFirst);
    readFiniteReal(f, 2, s.skyTiling, SettingsKey::sky, "tiling");
    readFiniteReal(f, 3, s.skyScale, SettingsKey::sky, "scale");
    readFiniteReal(f, 4, s.skyDist, SettingsKey::sky, "distance");
    readFiniteReal(f, 5, s.skyBow, SettingsKey::sky, "bow");
    s.skyMaterial = dynamic_cast<Mtl*>(root.GetReference(SKY_MATERIAL_REF));
    readInt(f, 6, s.skyXSegments);
    readInt(f, 7, s.skyYSegments);
}

} // namespace

void loadExportSettings(INode& root, ExportOptions& options, AnimationClipList& clips,
                        std::uint32_t& converterFlags) {
    std::string stored;
    if (!root.GetUserPropString(SettingsKey::exportOptions, stored)) {
        options.flags = ExportFlag::sceneDefaults;
    } else {
        Ogre::StringVector f = Ogre::StringUtil::split(stored, ",");
        readInt(f, 0, options.flipX);
        readInt(f, 1, options.flipY);
        readInt(f, 2, options.flipZ);
        readInt(f, 3, options.cornerOrder[0]);
        readInt(f, 4, options.cornerOrder[1]);
        readInt(f, 5, options.sampleStep);
        if (f.size() > 6)
            options.flags = StringConverter::parseUnsignedInt(f[6]);
        // Fields 7 and 8 came later: a record written before them keeps the defaults.
        if (f.size() > 7)
            options.lodSimplifier =
                f[7] == "meshoptimizer" ? LodSimplifier::meshoptimizer : LodSimplifier::engine;
        readBool(f, 8, options.optimizeVertexOrder);
        loadClips(root, clips);
    }
    mirrorMaterialsBit(options.flags, converterFlags);
}

void saveExportSettings(INode& root, const ExportOptions& o, const AnimationClipList& clips) {
    std::vector<std::string> fields = {str(o.flipX),
                                       str(o.flipY),
                                       str(o.flipZ),
                                       str(o.cornerOrder[0]),
                                       str(o.cornerOrder[1]),
                                       str(o.sampleStep),
                                       StringConverter::toString(o.flags)};
    // The later fields only when one is set, so that the records of exports that use neither
    // stay as they were written before the fields existed.
    if (o.lodSimplifier != LodSimplifier::engine || o.optimizeVertexOrder) {
        fields.push_back(o.lodSimplifier == LodSimplifier::meshoptimizer ? "meshoptimizer" : "engine");
        fields.push_back(str(o.optimizeVertexOrder ? 1 : 0));
    }
    root.SetUserPropString(SettingsKey::exportOptions, withTrailingCommas(fields));
    root.SetUserPropString(SettingsKey::clipCount, str(static_cast<int>(clips.size())));
    for (std::size_t i = 0; i < clips.size(); ++i)
        root.SetUserPropString(SettingsKey::clipPrefix + str(static_cast<int>(i)), formatClip(clips[i]));
}

void loadSceneSettings(INode* root, SceneSettings& settings, bool reset) {
    if (reset) {
        resetSceneSettings(settings);
        return;
    }
    if (!root)
        return;
    // Read into a copy, so that a refused field leaves the settings as they were.
    SceneSettings read = settings;
    loadSceneManager(*root, read);
    loadShadows(*root, read);
    loadSky(*root, read);
    settings = read;
}

void saveSceneSettings(INode& root, const SceneSettings& s) {
    std::string manager = str(s.sceneManagerType) + ",";
    if (!s.worldGeometry.empty())
        manager += s.worldGeometry + ",";
    root.SetUserPropString(SettingsKey::sceneManager, manager);
    root.SetUserPropString(
        SettingsKey::shadows,
        withTrailingCommas({str(s.shadowType), str(s.shadowColour.r), str(s.shadowColour.g),
                            str(s.shadowColour.b), str(s.shadowTextureSize), str(s.shadowTextureCount)}));
    root.SetUserPropString(
        SettingsKey::sky,
        withTrailingCommas({str(s.skyType), str(s.skyDrawFirst), str(s.skyTiling), str(s.skyScale),
                            str(s.skyDist), str(s.skyBow), str(s.skyXSegments), str(s.skyYSegments)}));
}
