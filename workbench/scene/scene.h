#pragma once
// The workbench scene: the node tree under "Scene Root" and every object, modifier, controller,
// material and texture the nodes use, plus the time settings and the bitmap search paths.
//
// Ownership: the scene owns everything it creates; pointers handed out stay valid until the scene
// is destroyed. Nodes are destroyed first, then the rest in reverse order of creation.
// Times are ticks (4800 a second); the animation range is in ticks too.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/core/reference.h"
#include "workbench/scene/plugin_data.h"
#include "workbench/scene/scene_node.h"

namespace workbench {

class KeyframeController;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    SceneNode* root() { return root_.get(); }
    // A new node under parent (null: under the root) with its own keyed transform controller.
    // Names need not be unique; lookups by name find the first in creation order.
    SceneNode* createNode(const std::string& name, SceneNode* parent = nullptr);
    // Deletes a node (not the root): its children move to its parent, nodes that aimed at it lose
    // their target, skin bone entries naming it become empty and physique influences of it go.
    // Whoever refers to the node hears REFMSG_TARGET_DELETED first. False for the root or a node
    // of another scene.
    bool deleteNode(SceneNode* node);
    // Puts `replacement` (may be null) wherever the scene uses `old`: node materials and the
    // sub-material places of the scene's materials. The dependents of `old` are told first
    // (REFMSG_MATERIAL_REPLACED); each node then sends its own material-assignment message.
    // Returns how many places changed; `old` itself stays in the scene.
    int replaceMaterial(Mtl* old, Mtl* replacement);
    // Every node but the root, in creation order.
    const std::vector<SceneNode*>& nodes() const { return nodeList_; }
    SceneNode* findNode(const std::string& name) const;
    // The node's controller when it is the keyed kind (the default), else null.
    static KeyframeController* keyframes(SceneNode* node);

    // Creates a scene-owned object (object, modifier, controller, material, texture...).
    template <typename T, typename... Args> T* add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        owned_.push_back(std::move(owned));
        return raw;
    }
    // Takes ownership of an object made elsewhere (plug-in objects); returns it.
    ReferenceTarget* adopt(std::unique_ptr<ReferenceTarget> target);
    // Everything add() and adopt() made, in creation order.
    std::vector<ReferenceTarget*> owned() const;

    // Time settings.
    int frameRate() const { return frameRate_; }
    // Frames per second, 1 to 4800; other values are refused (false).
    bool setFrameRate(int fps);
    int ticksPerFrame() const { return TIME_TICKSPERSEC / frameRate_; }
    Interval animationRange() const { return range_; }
    void setAnimationRange(Interval range) { range_ = range; }
    TimeValue currentTime() const { return time_; }
    void setCurrentTime(TimeValue t) { time_ = t; }

    // Bitmap search paths: the scene document's folder first, then the extra paths in order.
    const std::string& documentFolder() const { return documentFolder_; }
    void setDocumentFolder(const std::string& dir) { documentFolder_ = dir; }
    const std::vector<std::string>& bitmapPaths() const { return bitmapPaths_; }
    void setBitmapPaths(std::vector<std::string> paths) { bitmapPaths_ = std::move(paths); }
    // A bitmap file name resolved along the search paths: an absolute name that exists, else the
    // name, then its bare file name (after the last "/" or "\\"), in each search folder (relative folders are
    // taken from the document folder). Empty when no file is found.
    std::string resolveBitmap(const std::string& name) const;

    // The files the scene was read from, absolute: the scene document and the binary files it
    // refers to, or the imported model and every file Assimp opened for it. Empty for a scene
    // built in memory.
    const std::vector<std::string>& sourceFiles() const { return sourceFiles_; }
    void setSourceFiles(std::vector<std::string> files) { sourceFiles_ = std::move(files); }

    // Plug-in data kept with the scene as a whole (not attached to any node or object).
    std::vector<PluginData>& pluginRecords() { return pluginRecords_; }

private:
    std::unique_ptr<SceneNode> root_;
    std::vector<std::unique_ptr<SceneNode>> nodes_;
    std::vector<SceneNode*> nodeList_;
    std::vector<std::unique_ptr<ReferenceTarget>> owned_;
    int frameRate_ = 30;
    Interval range_{0, 100 * (TIME_TICKSPERSEC / 30)};
    TimeValue time_ = 0;
    std::string documentFolder_;
    std::vector<std::string> bitmapPaths_;
    std::vector<std::string> sourceFiles_;
    std::vector<PluginData> pluginRecords_;
};

} // namespace workbench
