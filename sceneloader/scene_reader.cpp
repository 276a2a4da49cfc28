// Reading a scene description file into records. Layout: "tl_scene" holds the scene settings
// elements, then "entities", "cameras" and "lights" containers in any order.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <tinyxml.h>

#include "sceneloader/placed_nodes.h"
#include "sceneloader/scene_description.h"
#include "sceneloader/scene_file_error.h"
#include "sceneloader/xml_element.h"

namespace sceneloader {

namespace {

Ogre::ColourValue readColour(const XmlElement& e) {
    return Ogre::ColourValue(e.real("r"), e.real("g"), e.real("b"));
}

Ogre::Vector3 readVector(const XmlElement& e) {
    return {e.real("x"), e.real("y"), e.real("z")};
}

// Normalised in double: the squares of float components near their limit overflow a float, and
// the rotation would come out as zeros or NaN.
Ogre::Quaternion readRotation(const XmlElement& e) {
    double w = e.real("w"), x = e.real("x"), y = e.real("y"), z = e.real("z");
    double length = std::sqrt(w * w + x * x + y * y + z * z);
    if (!(length > 1e-6))
        e.fail("rotation has no direction (length " + std::to_string(length) + ")");
    return Ogre::Quaternion(static_cast<Ogre::Real>(w / length), static_cast<Ogre::Real>(x / length),
                            static_cast<Ogre::Real>(y / length), static_cast<Ogre::Real>(z / length));
}

Transform readTransform(const XmlElement& owner) {
    Transform t;
    if (auto e = owner.child("position"))
        t.position = readVector(*e);
    if (auto e = owner.child("rotation"))
        t.rotation = readRotation(*e);
    if (auto e = owner.child("scale"))
        t.scale = readVector(*e);
    return t;
}

NodeAnimationDesc readAnimation(const XmlElement& e) {
    NodeAnimationDesc a;
    a.name = e.text("name");
    a.loop = e.trueFalseOr("loop", false);
    a.length = e.real("length");
    a.line = e.line();
    if (a.length < 0)
        e.fail("animation length is negative");
    for (const XmlElement& k : e.children("keyframe")) {
        Keyframe key;
        key.time = k.real("time");
        if (key.time < 0)
            k.fail("keyframe time is negative");
        key.transform = readTransform(k);
        a.keys.push_back(key);
    }
    return a;
}

NodeDesc readNode(const XmlElement& e) {
    NodeDesc n;
    n.name = e.nonEmptyText("name");
    n.parent = e.optionalText("parent").value_or("");
    n.transform = readTransform(e);
    n.line = e.line();
    if (auto animations = e.child("animations"))
        for (const XmlElement& a : animations->children("animation"))
            n.animations.push_back(readAnimation(a));
    return n;
}

std::optional<NodeDesc> readTarget(const XmlElement& owner) {
    if (auto e = owner.child("target"))
        return readNode(*e);
    return std::nullopt;
}

EntityDesc readEntity(const XmlElement& e) {
    EntityDesc d;
    d.node = readNode(e);
    d.hidden = e.trueFalseOr("hidden", false);
    d.meshFile = e.nonEmptyText("filename");
    d.castShadows = e.yesNoOr("CastShadows", true);
    d.receiveShadows = e.yesNoOr("ReceiveShadows", true);
    return d;
}

CameraDesc readCamera(const XmlElement& e) {
    CameraDesc d;
    d.node = readNode(e);
    d.fov = e.realOr("FOV", 0.785398f);
    if (!(d.fov > 0 && d.fov < Ogre::Math::PI))
        e.fail("field of view " + std::to_string(d.fov) + " is not between 0 and pi");
    if (auto clip = e.child("clipPlane")) {
        d.manualClip = true;
        d.nearClip = clip->real("NEAR");
        d.farClip = clip->real("FAR");
        d.clipLine = clip->line();
    }
    d.target = readTarget(e);
    return d;
}

LightType readLightType(const XmlElement& e) {
    std::string type = e.text("type");
    if (type == "omni")
        return LightType::Omni;
    if (type == "spot")
        return LightType::Spot;
    if (type == "directional")
        return LightType::Directional;
    e.fail("unknown light type \"" + type + "\"");
}

LightDesc readLight(const XmlElement& e) {
    LightDesc d;
    d.node = readNode(e);
    d.hasState = e.has("type");
    if (d.hasState) {
        d.type = readLightType(e);
        d.on = e.trueFalseOr("on", true);
        d.castShadows = e.yesNoOr("CastShadows", false);
        if (d.type != LightType::Omni) {
            d.hotspot = e.real("hotspot");
            d.falloff = e.real("falloff");
        }
        // The multiplier is reported only; a host may hand out one that is not a number.
        d.intensity = e.anyRealOr("intensity", 1.0f);
        if (auto c = e.child("color"))
            d.colour = readColour(*c);
        if (auto c = e.child("specular"))
            d.specular = readColour(*c);
    }
    d.target = readTarget(e);
    return d;
}

void readSettings(const XmlElement& root, SceneDescription& scene) {
    if (auto e = root.child("sceneManager")) {
        scene.sceneManagerType = e->integer("type");
        scene.worldGeometry = e->optionalText("worldGeometry").value_or("");
    }
    if (auto e = root.child("bkgcolor"))
        scene.background = readColour(*e);
    if (auto e = root.child("lightColor"))
        scene.ambient = readColour(*e);
    if (auto e = root.child("shadowTechnique")) {
        scene.shadows.type = e->integer("type");
        scene.shadows.textureSize = e->integerOr("tex_size", 512);
        scene.shadows.textureCount = e->integerOr("tex_count", 1);
        if (scene.shadows.textureSize < 1 || scene.shadows.textureCount < 1)
            e->fail("shadow texture size and count must be at least 1");
        if (auto c = e->child("color"))
            scene.shadows.colour = readColour(*c);
    }
    if (auto e = root.child("skyTechnique")) {
        SkyDesc sky;
        sky.type = e->integer("type");
        if (sky.type < 1 || sky.type > 3)
            e->fail("sky type " + std::to_string(sky.type) + " is not 1 (plane), 2 (box) or 3 (dome)");
        // The exporter writes a blank name for a sky material it could not convert.
        sky.material = e->optionalText("material").value_or("");
        if (sky.material.find_first_not_of(" \t") == std::string::npos)
            sky.material.clear();
        sky.drawFirst = e->yesNoOr("drawFirst", true);
        sky.tiling = e->realOr("tiling", sky.tiling);
        sky.scale = e->realOr("scale", sky.scale);
        sky.dist = e->realOr("dist", sky.dist);
        sky.bow = e->realOr("bow", sky.bow);
        sky.xSegments = e->integerOr("xSegments", sky.xSegments);
        sky.ySegments = e->integerOr("ySegments", sky.ySegments);
        // The segments become a mesh of xSegments by ySegments quads: keep a damaged file from
        // asking for millions.
        if (sky.xSegments < 1 || sky.ySegments < 1 || sky.xSegments > 256 || sky.ySegments > 256)
            e->fail("sky segments must be 1 to 256");
        scene.sky = sky;
    }
}

// Levels of nodes below the top, through their parents. The engine updates and destroys a node
// tree recursively, so a deep enough chain of parents would exhaust the stack of the game that
// loads the file; scene documents, which the files are exported from, have the same limit.
constexpr int kMaxNodeDepth = 10000;

// Names are scene node names: one node per name, and no parent chain may come back to itself or
// reach deeper than kMaxNodeDepth. Only a target may appear again, below each camera or light
// that aims at it.
void checkNames(const SceneDescription& scene) {
    std::map<std::string, std::pair<const NodeDesc*, bool>> nodes; // name -> node, is a target
    auto add = [&](const NodeDesc& n, bool isTarget) {
        auto [it, fresh] = nodes.emplace(n.name, std::pair{&n, isTarget});
        if (!fresh && !(isTarget && it->second.second))
            throw SceneFileError(scene.file, n.line, "",
                                 "the name \"" + n.name + "\" is used again (first at line " +
                                     std::to_string(it->second.first->line) + ")");
    };
    forEachPlacedNode(scene, add);
    // Each parent chain is walked once: a walk stops at a node whose depth an earlier walk found,
    // so a long chain costs its length, not its length squared.
    constexpr int kOnWalk = -1;
    std::map<std::string, int> depth; // name -> levels below the top (1: at the top), or kOnWalk
    std::vector<int*> walk;
    for (const auto& [name, entry] : nodes) {
        walk.clear();
        int below = 0; // the depth of the node the walk stopped at, 0 above the top
        for (auto it = nodes.find(name); it != nodes.end(); it = nodes.find(it->second.first->parent)) {
            int& d = depth[it->first];
            if (d == kOnWalk)
                throw SceneFileError(scene.file, entry.first->line, "",
                                     "the parents of \"" + name + "\" form a cycle through \"" + it->first +
                                         "\"");
            if (d > 0) {
                below = d;
                break;
            }
            d = kOnWalk;
            walk.push_back(&d);
        }
        for (auto d = walk.rbegin(); d != walk.rend(); ++d)
            **d = ++below;
        if (below > kMaxNodeDepth)
            throw SceneFileError(scene.file, entry.first->line, "",
                                 "\"" + name + "\" lies deeper than " + std::to_string(kMaxNodeDepth) +
                                     " levels of nodes through its parents");
    }
}

// The element nesting of a document, from its tags alone. TinyXML parses nested elements
// recursively, so a deep enough nest would exhaust the stack before any check ran. The scan
// follows TinyXML's reading of each kind of tag, and where the two could differ it counts
// deeper, never shallower: a closing tag outside any element is skipped by TinyXML, so it
// cannot take the depth below zero, and quotes hide a '>' only inside an element's own tag,
// because TinyXML ends any other markup at its first '>'.
int nestingDepth(const std::string& xml) {
    int depth = 0, deepest = 0;
    std::size_t i = 0;
    auto skipPast = [&](const char* end) {
        std::size_t found = xml.find(end, i);
        i = found == std::string::npos ? xml.size() : found + std::strlen(end);
    };
    // TinyXML takes every byte past ASCII for a letter.
    auto startsElement = [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return std::isalpha(byte) || c == '_' || byte >= 127;
    };
    while ((i = xml.find('<', i)) != std::string::npos) {
        if (xml.compare(i, 4, "<!--") == 0) {
            skipPast("-->");
        } else if (xml.compare(i, 9, "<![CDATA[") == 0) {
            skipPast("]]>");
        } else if (xml.compare(i, 2, "</") == 0) {
            depth = std::max(0, depth - 1);
            skipPast(">");
        } else if (i + 1 < xml.size() && startsElement(xml[i + 1])) {
            // An element's opening tag: find its end outside quoted attribute values.
            char quote = 0, last = 0;
            for (++i; i < xml.size() && (quote || xml[i] != '>'); ++i) {
                if (quote && xml[i] == quote)
                    quote = 0;
                else if (!quote && (xml[i] == '"' || xml[i] == '\''))
                    quote = xml[i];
                last = xml[i];
            }
            if (last != '/')
                deepest = std::max(deepest, ++depth);
        } else {
            // A declaration, a document type or anything else TinyXML keeps as unknown.
            ++i;
            skipPast(">");
        }
    }
    return deepest;
}

constexpr int kMaxNesting = 256;

} // namespace

SceneDescription parseSceneDescription(const std::string& xml, const std::string& sourceName) {
    if (nestingDepth(xml) > kMaxNesting)
        throw SceneFileError(sourceName, 0, "",
                             "elements nested deeper than " + std::to_string(kMaxNesting) + " levels");
    TiXmlDocument document;
    document.Parse(xml.c_str());
    if (document.Error())
        throw SceneFileError(sourceName, document.ErrorRow(), "",
                             std::string("not well-formed XML: ") + document.ErrorDesc());
    const TiXmlElement* rootElement = document.RootElement();
    if (!rootElement)
        throw SceneFileError(sourceName, 0, "", "the document has no element");
    if (std::string(rootElement->Value()) != "tl_scene")
        throw SceneFileError(sourceName, rootElement->Row(), rootElement->Value(),
                             "the root element must be \"tl_scene\"");

    SceneDescription scene;
    scene.file = sourceName;
    XmlElement root(*rootElement, "tl_scene", scene.file);
    readSettings(root, scene);
    for (const XmlElement& container : root.children("entities"))
        for (const XmlElement& e : container.children("entity"))
            scene.entities.push_back(readEntity(e));
    for (const XmlElement& container : root.children("cameras"))
        for (const XmlElement& e : container.children("camera"))
            scene.cameras.push_back(readCamera(e));
    for (const XmlElement& container : root.children("lights"))
        for (const XmlElement& e : container.children("light"))
            scene.lights.push_back(readLight(e));
    checkNames(scene);
    return scene;
}

SceneDescription readSceneDescription(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SceneFileError(path, 0, "", "cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw SceneFileError(path, 0, "", "cannot read the file");
    return parseSceneDescription(text.str(), path);
}

} // namespace sceneloader
