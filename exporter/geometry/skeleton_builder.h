#pragma once
// The engine side of a skinned compile: the skeleton, its bone table, the bone hierarchy and
// binding pose from the scene at time 0, the sampled animations and the skeleton file.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <OgreSkeleton.h>

#include "exporter/state/export_run.h"
#include "host/math/matrix3.h"

class ExportLog;
class INode;

class SkeletonBuilder {
public:
    // An engine skeleton named `name` in run.engine's skeleton manager, which must outlive this;
    // `log` may be null.
    SkeletonBuilder(const ExportRun& run, const std::string& name, ExportLog* log);

    // The handle of the engine bone of `bone`, created (next free handle) and entered into the
    // bone table when the node is met for the first time. The index of a node in the table is
    // its engine bone handle and its animation track handle.
    std::uint16_t ensureBone(INode* bone);
    // Links every bone of the table to its parent, appending ancestors up to the scene root, and
    // sets the binding pose; root bones are placed around `nodeTM`'s position. A skin's failure
    // (a duplicate bone name, more bones than the engine takes) is logged and recorded in the log
    // as a failure of `object`, the exported node's name; a physique's (`physique`) reaches the
    // caller.
    void buildHierarchy(const Matrix3& nodeTM, bool physique, const std::string& object);
    // Samples the run's clips onto the skeleton with the key tolerances of `node` (live mode:
    // the viewport's clip), then, in a file export, writes the skeleton to `fileName` unless it
    // is empty. Write errors reach the caller.
    void sampleAnimations(INode& node, const std::string& fileName);
    // Unloads the skeleton and removes it from its manager; skeleton() is null afterwards.
    void removeFromManager();

    const Ogre::SkeletonPtr& skeleton() const { return skeleton_; }
    const std::vector<INode*>& boneTable() const { return boneTable_; }

private:
    void linkBoneToParent(INode* bone, INode* parent);
    void placeRootBone(INode* bone, const Matrix3& nodeTM);
    void writeFile(const std::string& fileName);
    void logLine(const std::string& text) const;

    const ExportRun run_;
    ExportLog* log_;
    Ogre::SkeletonPtr skeleton_;
    std::vector<INode*> boneTable_;
    std::unordered_map<INode*, std::uint16_t> boneHandles_; // the bone table's nodes and their handles
};
