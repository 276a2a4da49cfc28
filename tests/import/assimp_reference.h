#pragma once
// What Assimp itself reads from a model, in engine axes, for comparison with exported files.
//
// Engine axes are Assimp's own (right-handed, Y up) for the models used here; the only change is
// FBX's unit scale (centimetres per file unit, the workbench works in metres). Skinned vertices
// follow Assimp's linear blend skinning: sum of w * (bone world * offset * v), with bones that
// name no node left out and the remaining weights normalised.

#include <memory>
#include <string>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <OGRE/OgreVector.h>

struct AssimpModel {
    explicit AssimpModel(const std::string& path);
    const aiScene* scene = nullptr;
    float unitScale = 1.0f;
    // The frame rate the workbench gives the scene: the first animation counting 1 to 120 ticks
    // a second, else FBX's own rate, else 30.
    double frameRate() const;
    // Triangle meshes of a node (the others are not exported).
    std::vector<unsigned> triangleMeshes(const aiNode& node) const;
    // Every node holding triangle meshes, in tree order.
    std::vector<const aiNode*> meshNodes() const;
    // World-space engine positions of the vertices of the node's triangle meshes. animation null:
    // the frame-0 pose (bones at their bind pose when the model is animated, else the rest pose).
    // weightedOnly leaves out the vertices of skinned meshes that no bone with a node moves.
    std::vector<Ogre::Vector3> positions(const aiNode& node, const aiAnimation* animation, double ticks,
                                         bool weightedOnly = false) const;

private:
    std::unique_ptr<Assimp::Importer> importer_;
};

// How far the farthest point of either set is from the other set.
float hausdorff(const std::vector<Ogre::Vector3>& a, const std::vector<Ogre::Vector3>& b);
