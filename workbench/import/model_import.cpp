/*
 * Turns a model file into a scene: the file is read through Assimp by readInChild, checked, and
 * converted step by step into an ImportResult with its warnings. An ImportContext carries the
 * shared state, such as the axis conversion and the map from Assimp nodes to host nodes, from one
 * step to the next. The order is fixed: names, axes and the folding of the root come first, then
 * object frames and nodes, and after them the meshes, cameras, lights and animations that refer to
 * those nodes. Failures to read raise ImportError, while lesser problems become warnings.
 */
#include "workbench/import/model_import.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>

#include "workbench/import/import_context.h"
#include "workbench/import/isolated_read.h"
#include "workbench/import/utf8_names.h"
#include "workbench/scene/keyframe_controller.h"

namespace workbench {

ImportError::ImportError(const std::string& file, const std::string& reason)
    : std::runtime_error(file + ": " + reason), file_(file) {}

namespace import {

// Gives mesh "Body" for a named item and mesh 3 for an unnamed one with index 3.
std::string displayName(const aiString& name, const char* kind, unsigned index) {
    if (name.length > 0)
        return std::string(kind) + " \"" + std::string(name.C_Str()) + "\"";
    return std::string(kind) + " " + std::to_string(index);
}

// A folded root transform is already part of the axis conversion; returning identity here keeps it
// from being applied twice.
aiMatrix4x4 ImportContext::restLocal(const aiNode& node) const {
    if (rootFolded && &node == ai.mRootNode)
        return aiMatrix4x4();
    return node.mTransformation;
}

// Assimp matrices act on column vectors, so each parent is multiplied on the left while walking up
// to the root.
aiMatrix4x4 ImportContext::restWorld(const aiNode& node) const {
    aiMatrix4x4 world = restLocal(node);
    for (const aiNode* p = node.mParent; p; p = p->mParent)
        world = restLocal(*p) * world;
    return world;
}

// Null for a node that has no host, such as a bare root, and also for a null argument.
SceneNode* ImportContext::hostNode(const aiNode* node) const {
    auto it = nodes.find(node);
    return it == nodes.end() ? nullptr : it->second;
}

// True when some animation moves the node or some mesh uses it as a bone.
bool animatedOrBone(const aiScene& ai, const aiNode& node) {
    // Animations and bones refer to nodes by name, so names are compared, not pointers.
    for (unsigned a = 0; a < ai.mNumAnimations; ++a)
        for (unsigned c = 0; c < ai.mAnimations[a]->mNumChannels; ++c)
            if (ai.mAnimations[a]->mChannels[c]->mNodeName == node.mName)
                return true;
    for (unsigned m = 0; m < ai.mNumMeshes; ++m)
        for (unsigned b = 0; b < ai.mMeshes[m]->mNumBones; ++b)
            if (ai.mMeshes[m]->mBones[b]->mName == node.mName)
                return true;
    return false;
}

namespace {

// Cameras and lights belong to the node of the same name. A root that carries one must remain a
// node.
bool namesObject(const aiScene& ai, const aiNode& node) {
    for (unsigned i = 0; i < ai.mNumCameras; ++i)
        if (ai.mCameras[i]->mName == node.mName)
            return true;
    for (unsigned i = 0; i < ai.mNumLights; ++i)
        if (ai.mLights[i]->mName == node.mName)
            return true;
    return false;
}

// Host node names must be unique: exported files and engine bones are named after them.
class NodeNames {
public:
    std::string make(const aiNode& node) {
        std::string base = node.mName.length ? node.mName.C_Str() : "Node";
        std::string name = base;
        // Insertion fails for a name already in use, and the number rises until one is free: a
        // second "Arm" becomes "Arm.2", a third "Arm.3".
        for (int i = 2; !used_.insert(name).second; ++i)
            name = base + "." + std::to_string(i);
        return name;
    }

private:
    // Starts with the scene root's name taken, so a node called that becomes "Scene Root.2".
    std::set<std::string> used_{"Scene Root"};
};

// An object frame turns the node itself but must not turn its children. The node's own frame goes
// on the left, and a child has the inverse of its parent's frame on the right, so the two cancel
// when the child is multiplied by its parent.
void setRest(ImportContext& ctx, SceneNode* host, const aiNode& node) {
    Matrix3 local = ctx.axes.transform(ctx.restLocal(node));
    if (auto it = ctx.objectFrames.find(&node); it != ctx.objectFrames.end())
        local = it->second * local;
    if (node.mParent)
        if (auto it = ctx.objectFrames.find(node.mParent); it != ctx.objectFrames.end())
            local = local * Inverse(it->second);
    Point3 pos, scale;
    Quat rot;
    DecomposeMatrix(local, pos, rot, scale);
    Scene::keyframes(host)->setConstant(pos, rot, scale);
}

void addNode(ImportContext& ctx, NodeNames& names, const aiNode& node, SceneNode* parent) {
    SceneNode* host = ctx.scene.createNode(names.make(node), parent);
    // Entered under the Assimp node's address, the key by which hostNode finds it in the later
    // steps.
    ctx.nodes[&node] = host;
    setRest(ctx, host, node);
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        addNode(ctx, names, *node.mChildren[i], host);
}

} // namespace

namespace {

// Levels of the node tree, the root being the first; walked with a list of its own.
int nodeDepth(const aiNode& root) {
    // An explicit list replaces recursion, so a very deep tree cannot exhaust the call stack
    // before it is refused. A root without children has depth 1.
    int deepest = 0;
    std::vector<std::pair<const aiNode*, int>> pending{{&root, 1}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            pending.emplace_back(node->mChildren[i], depth + 1);
    }
    return deepest;
}

} // namespace

void importNodes(ImportContext& ctx) {
    NodeNames names;
    const aiNode& root = *ctx.ai.mRootNode;
    // A bare root (no transform, nothing on it) is the scene root itself.
    const bool bare = ctx.restLocal(root).IsIdentity() && root.mNumMeshes == 0 &&
                      !namesObject(ctx.ai, root) && !animatedOrBone(ctx.ai, root);
    if (!bare) {
        addNode(ctx, names, root, nullptr);
        return;
    }
    for (unsigned i = 0; i < root.mNumChildren; ++i)
        addNode(ctx, names, *root.mChildren[i], nullptr);
}

namespace {

// Triangulating and sorting by primitive type leave each mesh with one kind of face, which lets
// triangleMeshes accept or refuse a mesh as a whole.
constexpr unsigned kPostProcess = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                  aiProcess_SortByPType | aiProcess_GenSmoothNormals |
                                  aiProcess_LimitBoneWeights | aiProcess_ValidateDataStructure;

} // namespace

} // namespace import

ImportResult importModel(const std::string& path, const ImportOptions& options,
                         const KeepReading& keepReading) {
    namespace fs = std::filesystem;
    // With an error code the file system queries do not throw their own exceptions, and the caller
    // gets an ImportError.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw ImportError(path, fs::exists(path, ec) ? "not a file" : "no such file");
    std::vector<std::string> openedFiles;
    const std::unique_ptr<aiScene> ai = import::readInChild(
        path, import::kPostProcess,
        [](Assimp::Importer& importer) {
            // Pivots collapse into the node transforms instead of becoming helper nodes.
            importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
        },
        options.timeLimit, &openedFiles, keepReading);
    // Checked before the conversion, because addNode and importNodeMeshes recurse through the
    // tree.
    if (import::nodeDepth(*ai->mRootNode) > kMaxImportNodeDepth)
        throw ImportError(path, "cannot be read: its nodes nest deeper than " +
                                    std::to_string(kMaxImportNodeDepth) + " levels");

    ImportResult result;
    result.scene = std::make_unique<Scene>();
    // Made absolute so that finding bitmaps does not depend on the current directory.
    const std::string folder = fs::absolute(path, ec).parent_path().string();
    import::ImportContext ctx(*ai, *result.scene, result.warnings);
    ctx.file = path;
    ctx.modelFolder = folder;
    ctx.textureFolder = options.textureFolder.empty() ? folder : options.textureFolder;
    // Scene documents and the exporter's files hold UTF-8 text only.
    auto converted = [&ctx](const std::string& name, const std::string& how) {
        ctx.warn("the name \"" + name + "\" is converted to UTF-8 text: " + how);
    };
    import::makeNamesUtf8(*ai, converted);
    if (ai->mFlags & AI_SCENE_FLAGS_INCOMPLETE)
        ctx.warn("the file is incomplete (Assimp marked it so); what it holds is imported");
    std::vector<std::string> axisWarnings;
    ctx.axes = import::AxisConversion::fromScene(*ai, axisWarnings);
    for (const std::string& w : axisWarnings)
        ctx.warn(w);
    // A root that is animated or used as a bone keeps its transform as a node. This is settled
    // before any node is made, because restLocal reads the flag.
    if (!import::animatedOrBone(*ai, *ai->mRootNode))
        ctx.rootFolded = ctx.axes.foldRootTransform(ai->mRootNode->mTransformation);
    // Set before the meshes are imported, since their materials look up bitmaps through these
    // paths.
    result.scene->setBitmapPaths({folder});
    result.scene->setSourceFiles(std::move(openedFiles));

    import::prepareObjectFrames(ctx);
    import::importNodes(ctx);
    import::importMeshes(ctx);
    import::importCamerasAndLights(ctx);
    import::importAnimations(ctx);
    return result;
}

} // namespace workbench
