/*
 * Builds the scene as an XML tree in memory and touches the disk only in save(). Each entity,
 * camera or light is started by member(), filled while still detached, and linked into its
 * container by attach(), which also moves its nodes from placing_ to written_. Except for skinned
 * entities, the parent attribute, transform and animation keys of a node all refer to its nearest
 * ancestor in one of those two lists. Parents therefore have to be written before their children,
 * or the children are placed relative to something higher up.
 */
#include "exporter/scene/scene_file_writer.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "common/engine_axes.h"
#include "common/sky_materials.h"
#include "exporter/scene/local_transform.h"
#include "exporter/scene/scene_xml.h"
#include "exporter/state/export_log.h"
#include "exporter/state/export_options.h"
#include "exporter/state/file_names.h"
#include "exporter/state/scene_settings.h"
#include "host/io/file_replacement.h"
#include "host/scene/camera.h"
#include "host/scene/light.h"
#include "host/scene/node.h"

namespace {

std::string withoutFolders(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* lightTypeName(int type) {
    switch (type) {
    case OMNI_LGT:
        return "omni";
    case DIRECT_LGT:
        return "directional";
    default:
        return "spot"; // spot lights, and the ambient kind, which the engine has not
    }
}

// The multiplier as the colours carry it: 0 to 1, and 0 for a multiplier that is not a number.
float clampedMultiplier(float m) {
    // Written as a negated comparison because every comparison with NaN is false, so NaN takes
    // this branch along with the negative values. A multiplier of 2.5 gives 1.
    if (!(m >= 0))
        return 0;
    return std::min(m, 1.0f);
}

void appendColour(TiXmlElement& parent, const char* name, const Color& c, float factor) {
    TiXmlElement& e = appendElement(parent, name);
    setReal(e, "r", c.r * factor);
    setReal(e, "g", c.g * factor);
    setReal(e, "b", c.b * factor);
}

} // namespace

SceneFileWriter::SceneFileWriter(std::string exportPath, const ExportOptions& options,
                                 const AnimationClipList& clips, NodeAnimationSampler sampler, ExportLog* log)
    : fileName_(std::move(exportPath)), options_(options), clips_(clips), sampler_(std::move(sampler)),
      log_(log), document_(std::make_unique<TiXmlDocument>()) {
    // InsertEndChild stores a copy of the element it is given, so root_ has to be taken from its
    // return value. The document owns that copy.
    root_ = document_->InsertEndChild(TiXmlElement("tl_scene"))->ToElement();
}

SceneFileWriter::~SceneFileWriter() = default;

// Control characters are replaced in the tree itself before printing. Standard exceptions from any
// of the steps become a log line and a false result, so the caller has to check it.
bool SceneFileWriter::save() {
    try {
        replaceXmlControlCharacters(*document_);
        replaceFileAtomically(fileName_,
                              [&](const std::string& temporary) { printDocument(*document_, temporary); });
        return true;
    } catch (const std::exception&) {
        if (log_)
            log_->logMessage("Could not write the scene file " + fileName_ + "\r\n");
        return false;
    }
}

// Containers are created on first use: a scene without lights gets no "lights" element, and
// containers appear in the order in which they were first needed.
TiXmlElement& SceneFileWriter::container(const char* name) {
    if (TiXmlElement* found = root_->FirstChildElement(name))
        return *found;
    return appendElement(*root_, name);
}

// The returned element belongs to the caller until attach(). If filling it is abandoned, it is
// simply destroyed, and clearing placing_ here keeps its nodes from passing as parents for the
// next entry. The name it took stays reserved.
std::unique_ptr<TiXmlElement> SceneFileWriter::member(const char* memberName, INode& node,
                                                      const std::string& name) {
    placing_.clear();
    auto e = std::make_unique<TiXmlElement>(memberName);
    e->SetAttribute("name", nameInFile(node, name));
    return e;
}

void SceneFileWriter::attach(const char* containerName, std::unique_ptr<TiXmlElement> element) {
    // LinkEndChild takes ownership of the pointer, hence the release().
    container(containerName).LinkEndChild(element.release());
    // Merged only once the element is in the tree, so written_ never names a node whose entry was
    // dropped.
    written_.insert(placing_.begin(), placing_.end());
    placing_.clear();
}

// The first call for a node fixes its name and later calls return it whatever they ask for, which
// keeps parent references equal to the name in the parent's own entry. Three nodes wanting "Box"
// become "Box", "Box_2" and "Box_3".
const std::string& SceneFileWriter::nameInFile(INode& node, const std::string& wanted) {
    if (const auto it = namesInFile_.find(&node); it != namesInFile_.end())
        return it->second;
    std::string name = wanted;
    // insert() both tests and reserves the name, so a suffix already used by a node really called
    // "Box_2" is skipped.
    for (int suffix = 2; !takenNames_.insert(name).second; ++suffix)
        name = wanted + "_" + std::to_string(suffix);
    if (name != wanted && log_)
        log_->logMessage("Warning: another node is already named \"" + wanted + "\"; \"" + node.GetName() +
                         "\" is written to the scene file as \"" + name + "\"\r\n");
    return namesInFile_.emplace(&node, std::move(name)).first->second;
}

void SceneFileWriter::writeSceneSettings(const SceneSettings& s) {
    TiXmlElement& manager = appendElement(*root_, "sceneManager");
    setInteger(manager, "type", s.sceneManagerType);
    if (!s.worldGeometry.empty())
        manager.SetAttribute("worldGeometry", withoutFolders(s.worldGeometry));

    for (const auto& [name, value] : {std::pair{"bkgcolor", "0"}, std::pair{"lightColor", "0.5"}}) {
        TiXmlElement& e = appendElement(*root_, name);
        e.SetAttribute("r", value);
        e.SetAttribute("g", value);
        e.SetAttribute("b", value);
    }

    TiXmlElement& shadows = appendElement(*root_, "shadowTechnique");
    setInteger(shadows, "type", s.shadowType);
    setInteger(shadows, "tex_size", s.shadowTextureSize);
    setInteger(shadows, "tex_count", s.shadowTextureCount);
    TiXmlElement& colour = appendElement(shadows, "color");
    setReal(colour, "r", s.shadowColour.r);
    setReal(colour, "g", s.shadowColour.g);
    setReal(colour, "b", s.shadowColour.b);

    // No sky element is written for type 0 or below; anything added after this point would be
    // missing from scenes without a sky.
    if (s.skyType <= 0)
        return;
    TiXmlElement& sky = appendElement(*root_, "skyTechnique");
    setInteger(sky, "type", s.skyType);
    // A name set by the sky conversion wins over the default for the type. When neither exists,
    // the attribute is left out.
    if (!s.skyMaterialName.empty())
        sky.SetAttribute("material", s.skyMaterialName);
    else if (const char* material = defaultSkyMaterial(s.skyType))
        sky.SetAttribute("material", material);
    setYesNo(sky, "drawFirst", s.skyDrawFirst != 0);
    setReal(sky, "tiling", s.skyTiling);
    setReal(sky, "scale", s.skyScale);
    setReal(sky, "dist", s.skyDist);
    setReal(sky, "bow", s.skyBow);
    setInteger(sky, "xSegments", s.skyXSegments);
    setInteger(sky, "ySegments", s.skyYSegments);
}

// Climbs past ancestors that are not in the file. With A above B above C and only A written, C
// gets A. Null means the node is placed in the world, since the scene root is never named as a
// parent.
INode* SceneFileWriter::placedParent(INode& node) const {
    INode* parent = node.GetParentNode();
    const auto placed = [&](INode* n) {
        // placing_ counts as well, so that a target linked below its own camera or light can name
        // it before that entry is attached.
        return written_.count(n) || std::find(placing_.begin(), placing_.end(), n) != placing_.end();
    };
    while (parent && !parent->IsRootNode() && !placed(parent))
        parent = parent->GetParentNode();
    return parent && !parent->IsRootNode() ? parent : nullptr;
}

INode* SceneFileWriter::writeParent(TiXmlElement& e, INode& node) {
    INode* parent = placedParent(node);
    // An entity may be in the file under a name other than its node's; nameInFile() returns the
    // registered one, and the node name passed here matters only if there is none yet.
    if (parent)
        e.SetAttribute("parent", nameInFile(*parent, parent->GetName()));
    return parent;
}

// The parent must be the one writeParent() returned for this node, or the numbers will not match
// the parent attribute.
void SceneFileWriter::writeTransform(TiXmlElement& e, INode& node, INode* parent, TimeValue t) {
    Matrix3 world = node.GetNodeTM(t);
    INode* direct = node.GetParentNode();
    // Host matrices apply the local transform first, so world = local * parent and the local part
    // is world * Inverse(parent). The host's own parent matrix serves a node under its direct
    // parent or at the top level. A node whose nearest placed ancestor is further up uses that
    // ancestor's matrix, and one with no placed ancestor keeps its world matrix.
    bool byDirectParent = parent == direct || (!parent && (!direct || direct->IsRootNode()));
    Matrix3 relative = byDirectParent ? world * Inverse(node.GetParentTM(t))
                       : parent       ? world * Inverse(parent->GetNodeTM(t))
                                      : world;
    writeEngineTransform(e, toEngineTransform(relative));
    // From here on, nodes in the same entry may use this one as their parent.
    placing_.push_back(&node);
}

void SceneFileWriter::writeEngineTransform(TiXmlElement& e, const EngineTransform& local) {
    appendVector(e, "position", local.position);
    TiXmlElement& rotation = appendElement(e, "rotation");
    setReal(rotation, "x", local.rotation.x);
    setReal(rotation, "y", local.rotation.y);
    setReal(rotation, "z", local.rotation.z);
    setReal(rotation, "w", local.rotation.w);
    appendVector(e, "scale", local.scale);
}

void SceneFileWriter::writeAnimations(TiXmlElement& e, INode& node, INode* parent) {
    if (!options_.has(ExportFlag::exportAnimations) || !sampler_)
        return;
    NodeAnimationList animations;
    // The sampler gets the same parent as writeTransform(), so keyframes and the static transform
    // share one space.
    sampler_(node, parent, clips_, animations);
    if (animations.empty())
        return;
    // The node's "_ANIM_" property is put in front of each clip name: "door_" and "open" give
    // "door_open".
    std::string prefix;
    node.GetUserPropString("_ANIM_", prefix);
    TiXmlElement& list = appendElement(e, "animations");
    for (const NodeAnimation& animation : animations) {
        TiXmlElement& a = appendElement(list, "animation");
        a.SetAttribute("name", prefix + animation.name);
        setTrueFalse(a, "loop", animation.loop);
        setReal(a, "length", animation.length);
        for (const NodeKey& key : animation.keys) {
            TiXmlElement& k = appendElement(a, "keyframe");
            setReal(k, "time", key.time);
            appendVector(k, "position", key.translation);
            TiXmlElement& rotation = appendElement(k, "rotation");
            setReal(rotation, "w", key.rotation.w);
            setReal(rotation, "x", key.rotation.x);
            setReal(rotation, "y", key.rotation.y);
            setReal(rotation, "z", key.rotation.z);
            appendVector(k, "scale", key.scale);
        }
    }
}

// A target's transform is relative to its own parent: name that parent too when it is not the
// scene root, or a loader could not place a target linked below another node.
void SceneFileWriter::writeTarget(TiXmlElement& e, INode& node, TimeValue t) {
    INode* target = node.GetTarget();
    if (!target)
        return;
    TiXmlElement& te = appendElement(e, "target");
    te.SetAttribute("name", nameInFile(*target, target->GetName()));
    // Called after the owner's transform is written, so an owner that is also the target's parent
    // is found.
    INode* parent = writeParent(te, *target);
    writeTransform(te, *target, parent, t);
    writeAnimations(te, *target, parent);
}

// All the checks come before member(), so a node that is skipped reserves no name and cannot push
// a later one to a "_2" suffix.
void SceneFileWriter::writeEntity(INode* node, TimeValue t, const std::string& entityName,
                                  const std::string& meshFileName, bool skinned) {
    const ExportOptions& options = options_;
    if (!root_ || !node || !options.has(ExportFlag::exportEntities))
        return;
    if (!options.has(ExportFlag::exportHidden) && node->IsHidden())
        return;
    Object* object = node->EvalWorldState(t).obj;
    // Target objects get no entity entry; writeTarget() puts them inside the entry of their camera
    // or light.
    if (!object || object->ClassID() == TARGET_CLASS_ID)
        return;

    std::unique_ptr<TiXmlElement> entry = member("entity", *node, entityName);
    TiXmlElement& e = *entry;
    setTrueFalse(e, "hidden", node->IsHidden());
    // The mesh file was written under its sanitised name; the link must name that file.
    e.SetAttribute("filename", sanitizeFileName(meshFileName));
    // A skinned entity names no parent and so is positioned in world space, with no rotation, unit
    // scale or node animations. As it bypasses writeTransform(), it is not recorded as placed, and
    // nodes linked below it attach to an ancestor further up.
    INode* parent = skinned ? nullptr : writeParent(e, *node);
    setYesNo(e, "CastShadows", node->CastShadows());
    setYesNo(e, "ReceiveShadows", node->RcvShadows());
    if (skinned) {
        writeEngineTransform(e, EngineTransform{toOgrePosition(node->GetNodeTM(t).GetTrans()),
                                                Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE});
    } else {
        writeTransform(e, *node, parent, t);
        writeAnimations(e, *node, parent);
    }
    attach("entities", std::move(entry));
}

// Only null is filtered here; hidden state and export options are left to the caller.
void SceneFileWriter::writeCamera(INode* node, TimeValue t) {
    if (!node)
        return;
    std::unique_ptr<TiXmlElement> entry = member("camera", *node, node->GetName());
    TiXmlElement& e = *entry;
    INode* parent = writeParent(e, *node);
    auto* camera = dynamic_cast<GenCamera*>(node->EvalWorldState(t).obj);
    CameraState state;
    Interval valid = FOREVER;
    // When the object is no camera or its state cannot be evaluated, the entry is still written
    // with its transform, just without FOV and clip planes.
    bool hasState = camera && camera->EvalCameraState(t, valid, &state) == RefResult::SUCCEED;
    if (hasState)
        setReal(e, "FOV", state.fov);
    writeTransform(e, *node, parent, t);
    if (hasState && state.manualClip) {
        TiXmlElement& clip = appendElement(e, "clipPlane");
        setReal(clip, "NEAR", state.hither);
        setReal(clip, "FAR", state.yon);
    }
    writeTarget(e, *node, t);
    writeAnimations(e, *node, parent);
    attach("cameras", std::move(entry));
}

void SceneFileWriter::writeLight(INode* node, TimeValue t) {
    if (!node)
        return;
    std::unique_ptr<TiXmlElement> entry = member("light", *node, node->GetName());
    TiXmlElement& e = *entry;
    INode* parent = writeParent(e, *node);
    auto* light = dynamic_cast<GenLight*>(node->EvalWorldState(t).obj);
    LightState state;
    Interval valid = FOREVER;
    bool hasState = light && light->EvalLightState(t, valid, &state) == RefResult::SUCCEED;
    if (hasState) {
        e.SetAttribute("type", lightTypeName(state.type));
        setTrueFalse(e, "on", state.on);
        setYesNo(e, "CastShadows", state.shadow);
        // An omni light shines in all directions, so it has no cone to describe.
        if (state.type != OMNI_LGT) {
            setReal(e, "hotspot", state.hotsize);
            setReal(e, "falloff", state.fallsize);
        }
        // A multiplier that is not a number is written as 0, as the colours carry it: the file
        // holds no non-finite number.
        const bool finiteIntensity = std::isfinite(state.intens);
        if (!finiteIntensity && log_)
            log_->logMessage("Light " + node->GetName() + ": intensity " + realText(state.intens) +
                             " written as 0\r\n");
        setReal(e, "intensity", finiteIntensity ? state.intens : 0.0f);
    }
    writeTransform(e, *node, parent, t);
    if (hasState) {
        // The intensity attribute keeps the host's value while the colours are scaled by the
        // clamped one. At 0.5 a channel of 0.8 is written as 0.4; at 2.5 it stays 0.8 and only the
        // attribute shows the excess.
        float m = clampedMultiplier(state.intens);
        appendColour(e, "color", state.color, m);
        appendColour(e, "specular", state.color, m);
    }
    writeTarget(e, *node, t);
    writeAnimations(e, *node, parent);
    attach("lights", std::move(entry));
}
