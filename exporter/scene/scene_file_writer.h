#pragma once
// The scene description file (.osm): an XML document with the root "tl_scene" and no
// declaration, built while the export walks the scene and saved by save() once it is whole.
// Below the root: the scene settings elements, then the containers "entities", "cameras" and
// "lights", each created when its first member is written. Transforms are relative to the
// parent node, in engine axes. A parent that the file does not hold (a helper, a hidden node
// left out, an unselected node) is skipped: the file names the nearest ancestor it holds, and
// the transform is relative to that one (or to the world), so a loader places the node right.
// Every node has one name in the file, unique in it, since a loader makes one engine scene node
// of each name: a later node named like an earlier one gets "_2", "_3"... (the same on every
// run of the same scene), with a warning in the log. Used by a file export only; live compiles
// have no writer.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/animation_clip.h"
#include "exporter/scene/local_transform.h"
#include "exporter/scene/node_animation_sampler.h"
#include "host/types.h"

class ExportLog;
class INode;
class TiXmlDocument;
class TiXmlElement;
struct ExportOptions;
struct SceneSettings;

class SceneFileWriter {
public:
    // exportPath: the scene file to write, used unchanged. options and clips: the export's
    // switches and animation clips, which must outlive the writer. sampler: the node animation
    // sampler, asked when animations are exported; none means no node animations. log (may be
    // null): where a failed save is reported. Nothing is written before save().
    SceneFileWriter(std::string exportPath, const ExportOptions& options, const AnimationClipList& clips,
                    NodeAnimationSampler sampler = {}, ExportLog* log = nullptr);
    ~SceneFileWriter();
    SceneFileWriter(const SceneFileWriter&) = delete;
    SceneFileWriter& operator=(const SceneFileWriter&) = delete;

    // The settings elements "sceneManager" to "skyTechnique".
    void writeSceneSettings(const SceneSettings& settings);
    // One entity of the mesh file meshFileName (a bare name beside the scene file), unless
    // entities are not exported, the node is hidden and hidden nodes are not exported, the
    // node has no object, or the object is a camera or light target.
    // The mesh of a `skinned` node holds world-oriented data around the node's world position
    // and its bones carry the motion: its entity is placed at that position without parent,
    // rotation, scale or node animation, which would otherwise apply the node's transform a
    // second time. Nodes below it are placed as if it were not in the file.
    void writeEntity(INode* node, TimeValue t, const std::string& entityName, const std::string& meshFileName,
                     bool skinned = false);
    // One camera or light; the caller has checked the export options.
    void writeCamera(INode* node, TimeValue t);
    void writeLight(INode* node, TimeValue t);

    // Writes the document to the export path, replacing an existing file only once the new one
    // is completely written. False, with the failure logged, when it could not: the file is
    // then as it was.
    bool save();

    const std::string& fileName() const { return fileName_; }

private:
    TiXmlElement& container(const char* name);
    // A new member element, named with the node's name in the file, not yet in the document:
    // attach() puts it into its container once it is whole, so that an entry refused half way
    // (a value past the float range) leaves nothing of itself in the file.
    std::unique_ptr<TiXmlElement> member(const char* memberName, INode& node, const std::string& name);
    // Appends the finished `element` to the container, and counts the nodes it places as written.
    void attach(const char* containerName, std::unique_ptr<TiXmlElement> element);
    // The node's name in the file: `wanted` when no other node has it, else the first free
    // wanted + "_2", "_3"...; the same for the node every time it is asked.
    const std::string& nameInFile(INode& node, const std::string& wanted);
    // The nearest ancestor of node already in the file or in the entry being built; null for
    // none (the scene root).
    INode* placedParent(INode& node) const;
    // Names node's placed parent on `e`, if it has one, and returns it.
    INode* writeParent(TiXmlElement& e, INode& node);
    // The transform of node relative to `parent` (its placed parent); from then on nodes below
    // node are placed relative to it.
    void writeTransform(TiXmlElement& e, INode& node, INode* parent, TimeValue t);
    void writeEngineTransform(TiXmlElement& e, const EngineTransform& transform);
    // The node animations of node, keyed relative to `parent` (its placed parent; null: the
    // world), as its transform is.
    void writeAnimations(TiXmlElement& e, INode& node, INode* parent);
    void writeTarget(TiXmlElement& e, INode& node, TimeValue t);

    std::string fileName_;
    const ExportOptions& options_;
    const AnimationClipList& clips_;
    NodeAnimationSampler sampler_;
    ExportLog* log_;
    std::unique_ptr<TiXmlDocument> document_;
    TiXmlElement* root_;
    // Every node written so far as an entity, camera, light or target.
    std::set<INode*> written_;
    // The nodes the entry being built places; written once it is attached.
    std::vector<INode*> placing_;
    std::map<INode*, std::string> namesInFile_;
    std::set<std::string> takenNames_;
};
