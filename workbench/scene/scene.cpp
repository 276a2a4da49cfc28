/*
 * Owns the nodes and all other scene objects in separate lists, with plain pointers linking them.
 * Because those links do not own anything, deleting a node or replacing a material means walking
 * the lists and mending each use. nodes_ holds ownership while nodeList_ gives plain pointers in
 * the same order, so both must change together. Deleting a node leaves its controller and other
 * objects in owned_ until the scene ends.
 */
#include "workbench/scene/scene.h"

#include <filesystem>

#include <algorithm>

#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/physique_modifier.h"
#include "workbench/scene/skin_modifier.h"

namespace fs = std::filesystem;

namespace workbench {

Scene::Scene() : root_(std::make_unique<SceneNode>(*this, "Scene Root")) {}

Scene::~Scene() {
    // Nodes refer to everything else; let them go first so that no target tells a dead node.
    nodeList_.clear();
    // Popping from the back destroys the newest first, an order that clear() does not promise.
    while (!nodes_.empty())
        nodes_.pop_back();
    root_.reset();
    while (!owned_.empty())
        owned_.pop_back();
}

SceneNode* Scene::createNode(const std::string& name, SceneNode* parent) {
    if (!parent)
        parent = root_.get();
    auto node = std::make_unique<SceneNode>(*this, name);
    SceneNode* raw = node.get();
    raw->parent_ = parent;
    parent->children_.push_back(raw);
    // The controller belongs to owned_, not to the node.
    raw->setController(add<KeyframeController>());
    nodes_.push_back(std::move(node));
    nodeList_.push_back(raw);
    return raw;
}

int Scene::replaceMaterial(Mtl* old, Mtl* replacement) {
    // A null `old` would otherwise match every node without a material and every empty
    // sub-material place.
    if (!old || old == replacement)
        return 0;
    old->NotifyDependents(FOREVER, reinterpret_cast<PartID>(replacement), REFMSG_MATERIAL_REPLACED);
    int changed = 0;
    for (SceneNode* node : nodeList_)
        if (node->GetMtl() == old) {
            node->SetMtl(replacement);
            ++changed;
        }
    // Only materials have sub-material places, so other owned objects are skipped. A material used
    // by two nodes and one such place counts as 3.
    for (const auto& owned : owned_)
        if (auto* m = dynamic_cast<Mtl*>(owned.get()))
            for (int i = 0; i < m->NumSubMtls(); ++i)
                if (m->GetSubMtl(i) == old) {
                    m->SetSubMtl(i, replacement);
                    ++changed;
                }
    return changed;
}

bool Scene::deleteNode(SceneNode* node) {
    auto owner = std::find_if(nodes_.begin(), nodes_.end(), [&](const auto& n) { return n.get() == node; });
    if (owner == nodes_.end())
        return false;
    SceneNode* parent = node->parent_;
    auto& siblings = parent->children_;
    // erase gives the position after the node, so its children take its place in order: deleting N
    // with children x and y from A, N, B leaves A, x, y, B.
    auto at = siblings.erase(std::find(siblings.begin(), siblings.end(), node));
    for (SceneNode* child : node->children_)
        child->parent_ = parent;
    siblings.insert(at, node->children_.begin(), node->children_.end());
    node->children_.clear();
    // Must run while the node is still alive, since setTarget works on nodes that still point to
    // it.
    for (SceneNode* other : nodeList_)
        if (other->target_ == node)
            other->setTarget(nullptr);
    for (const auto& o : owned_) {
        if (auto* skin = dynamic_cast<SkinModifier*>(o.get())) {
            std::vector<INode*> bones = skin->bones();
            // Entries are set to null, not removed, so the other bones keep their indices.
            std::replace(bones.begin(), bones.end(), static_cast<INode*>(node), static_cast<INode*>(nullptr));
            skin->setBones(std::move(bones));
        } else if (auto* phy = dynamic_cast<PhysiqueModifier*>(o.get())) {
            std::vector<PhysiqueVertex> verts = phy->vertices();
            for (PhysiqueVertex& v : verts)
                for (auto* list : {&v.influences, &v.floating})
                    list->erase(std::remove_if(list->begin(), list->end(),
                                               [&](const PhysiqueInfluence& in) { return in.node == node; }),
                                list->end());
            phy->setVertices(std::move(verts));
        }
    }
    nodeList_.erase(std::find(nodeList_.begin(), nodeList_.end(), node));
    // Destroys the node, so this comes last and `node` must not be used afterwards.
    nodes_.erase(owner);
    return true;
}

SceneNode* Scene::findNode(const std::string& name) const {
    for (SceneNode* n : nodeList_)
        if (n->GetName() == name)
            return n;
    return nullptr;
}

KeyframeController* Scene::keyframes(SceneNode* node) {
    return node ? dynamic_cast<KeyframeController*>(node->GetTMController()) : nullptr;
}

ReferenceTarget* Scene::adopt(std::unique_ptr<ReferenceTarget> target) {
    ReferenceTarget* raw = target.get();
    if (raw)
        owned_.push_back(std::move(target));
    return raw;
}

std::vector<ReferenceTarget*> Scene::owned() const {
    std::vector<ReferenceTarget*> all;
    all.reserve(owned_.size());
    for (const auto& o : owned_)
        all.push_back(o.get());
    return all;
}

bool Scene::setFrameRate(int fps) {
    // Keeps ticksPerFrame() from dividing by zero or giving 0. At 30 fps a frame is 4800 / 30 =
    // 160 ticks; at 7 fps integer division gives 685.
    if (fps < 1 || fps > TIME_TICKSPERSEC)
        return false;
    frameRate_ = fps;
    return true;
}

std::string Scene::resolveBitmap(const std::string& name) const {
    if (name.empty())
        return {};
    // Passing an error code makes a failed file check count as "not found" instead of throwing.
    std::error_code ec;
    const fs::path given(name);
    if (given.is_absolute() && fs::is_regular_file(given, ec))
        return given.string();
    // Names from other systems use "\\" between folders.
    const size_t slash = name.find_last_of("/\\");
    const fs::path bare(slash == std::string::npos ? name : name.substr(slash + 1));
    std::vector<fs::path> folders;
    if (!documentFolder_.empty())
        folders.emplace_back(documentFolder_);
    // Without a document folder a relative path stays as it is and is taken from the process's
    // working directory.
    for (const auto& p : bitmapPaths_) {
        fs::path folder(p);
        folders.push_back(
            folder.is_relative() && !documentFolder_.empty() ? fs::path(documentFolder_) / folder : folder);
    }
    // Both forms of the name are tried in one folder before the next, so a bare match in an
    // earlier folder wins over a full match in a later one.
    for (const auto& folder : folders) {
        // Joining a folder with an absolute path would discard the folder, so absolute names are
        // looked up here only by their bare name.
        if (!given.is_absolute() && fs::is_regular_file(folder / given, ec))
            return (folder / given).lexically_normal().string();
        if (fs::is_regular_file(folder / bare, ec))
            return (folder / bare).lexically_normal().string();
    }
    return {};
}

} // namespace workbench
