#pragma once
// What the stages of one model import share: the Assimp scene, the scene being built, the axis
// conversion and the correspondence of Assimp nodes to scene nodes.

#include <map>
#include <string>
#include <vector>

#include <assimp/scene.h>

#include "workbench/import/axis_conversion.h"
#include "workbench/import/model_import.h"

namespace workbench::import {

// One Assimp animation laid out on the scene's time line.
struct ClipLayout {
    std::string name;
    int startFrame = 0;
    int endFrame = 0;
    double ticksPerSecond = 0; // of the animation's own key times
};

struct ImportContext {
    // The references are held, not owned: the Assimp scene, the scene being built and the
    // warning list outlive the import. Everything else starts empty and is filled by name.
    ImportContext(const aiScene& source, Scene& target, std::vector<std::string>& warningList)
        : ai(source), scene(target), warnings(warningList) {}

    const aiScene& ai;
    Scene& scene;
    std::string file;        // the model, as named by the caller
    std::string modelFolder; // where its external textures are looked for
    std::string textureFolder;
    AxisConversion axes;
    bool rootFolded = false;
    std::vector<std::string>& warnings;
    std::map<const aiNode*, SceneNode*> nodes;
    // The host camera or light frame in the node's space: the rotation that turns the host's
    // look direction into the object's, then the object's own position where Assimp keeps one
    // apart from a node that stays at the origin. Children are turned back by its inverse.
    std::map<const aiNode*, Matrix3> objectFrames;
    std::vector<ClipLayout> clips;
    std::map<unsigned, Mtl*> materials;                      // by Assimp material index
    std::map<const aiTexture*, std::string> writtenTextures; // embedded texture -> file name

    void warn(const std::string& what) { warnings.push_back(file + ": " + what); }
    // The node's own transform, with the root's folded into the axis conversion.
    aiMatrix4x4 restLocal(const aiNode& node) const;
    aiMatrix4x4 restWorld(const aiNode& node) const;
    const aiNode* findNode(const aiString& name) const { return ai.mRootNode->FindNode(name); }
    SceneNode* hostNode(const aiNode* node) const;
};

// The stages, in the order the import runs them.
void prepareObjectFrames(ImportContext& ctx);
void importNodes(ImportContext& ctx);
void importMeshes(ImportContext& ctx);
void importCamerasAndLights(ImportContext& ctx);
void importAnimations(ImportContext& ctx);

// True when some animation moves the node or some mesh uses it as a bone.
bool animatedOrBone(const aiScene& ai, const aiNode& node);

// The standard material of an Assimp material, made once per material index.
Mtl* importMaterial(ImportContext& ctx, unsigned index);

// How warnings name a thing of the file: kind "name", or kind and index when it has no name.
std::string displayName(const aiString& name, const char* kind, unsigned index);

} // namespace workbench::import
