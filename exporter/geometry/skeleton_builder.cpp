/*
 * Turns host bone nodes into an engine skeleton: a growing table of nodes gets one engine bone
 * each, the bones are posed from the nodes' transforms at time 0, and animations are sampled over
 * the same table. The bones that carry weights go through ensureBone first; buildHierarchy then
 * adds their ancestors and fixes the binding pose, and sampling follows. The table and the handle
 * map are filled together, so a node in one is in the other.
 */
#include "exporter/geometry/skeleton_builder.h"

#include <algorithm>

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreSkeletonManager.h>
#include <OgreStringConverter.h>

#include "common/engine_axes.h"
#include "exporter/animation/engine_forms.h"
#include "exporter/animation/key_tolerances.h"
#include "exporter/animation/skeletal_sampler.h"
#include "exporter/geometry/mesh_output.h"
#include "exporter/state/export_log.h"
#include "host/math/decomp.h"
#include "host/scene/interface.h"
#include "host/scene/node.h"

namespace {

// The position comes separately because a root bone's differs from the translation in `tm`; only
// rotation and scale are taken from the decomposition.
void setBoneTransform(Ogre::Bone& bone, const Ogre::Vector3& position, const Matrix3& tm) {
    Point3 t;
    Quat q;
    Point3 s;
    DecomposeMatrix(tm, t, q, s);
    bone.setPosition(position);
    bone.setOrientation(engineRotation(q));
    bone.setScale(toOgreScale(s));
}

} // namespace

// The last argument makes the skeleton a manual resource, which the manager doesn't load from a
// file. It stays registered under `name` until removeFromManager.
SkeletonBuilder::SkeletonBuilder(const ExportRun& run, const std::string& name, ExportLog* log)
    : run_(run), log_(log), skeleton_(run.engine.skeletonManager->create(
                                name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, true)) {}

std::uint16_t SkeletonBuilder::ensureBone(INode* bone) {
    // Asked once per weight of every vertex: found by pointer, not by a walk of the table.
    const auto known = boneHandles_.find(bone);
    if (known != boneHandles_.end()) {
        return known->second;
    }
    // Created before the table and the map are touched, so if the engine refuses the bone, as it
    // does a duplicate name, neither holds the node.
    const std::uint16_t handle = skeleton_->createBone(bone->GetName())->getHandle();
    boneTable_.push_back(bone);
    boneHandles_.emplace(bone, handle);
    return handle;
}

void SkeletonBuilder::buildHierarchy(const Matrix3& nodeTM, bool physique, const std::string& object) {
    const bool guarded = !physique;
    try {
        // Parents appended during the walk are walked too, so every ancestor up to the scene
        // root becomes a bone.
        for (std::size_t k = 0; k < boneTable_.size(); ++k) {
            // By index, since ensureBone may reallocate the table. With only a hand weighted under
            // arm and scene root, k = 0 appends the arm and links the hand; k = 1 places the arm
            // as root bone.
            INode* bone = boneTable_[k];
            INode* parent = bone->GetParentNode();
            if (!parent) {
                continue;
            }
            // The scene root gets no bone of its own; if it is already in the table, it is linked
            // like another parent.
            if (boneHandles_.count(parent) == 0 && parent->IsRootNode()) {
                placeRootBone(bone, nodeTM);
                continue;
            }
            ensureBone(parent);
            linkBoneToParent(bone, parent);
        }
        // Must follow the whole walk: it stores the current transforms as the pose that animation
        // is relative to.
        skeleton_->setBindingPose();
        logLine("Compiled " + Ogre::StringConverter::toString(boneTable_.size()) +
                (physique ? " physiquebones to model\r\n" : " skinbones to model\r\n"));
    } catch (const std::exception& e) {
        // A physique hierarchy has no guard of its own: its failure ends the compile.
        if (!guarded) {
            throw;
        }
        logLine("Caught exception in CreatePhysiqueBoneList()\r\n");
        logLine("Please report it\r\n");
        if (log_) {
            log_->recordFailure(object, "skeleton " + skeleton_->getName() + ": " + e.what());
        }
    }
}

// A top-level bone in world orientation around the mesh node's world position, where the
// skinned vertices are.
void SkeletonBuilder::placeRootBone(INode* bone, const Matrix3& nodeTM) {
    const Matrix3 world = bone->GetNodeTM(0);
    const Point3 t = world.GetTrans() - nodeTM.GetTrans();
    setBoneTransform(*skeleton_->getBone(bone->GetName()), toOgrePosition(t), world);
}

void SkeletonBuilder::linkBoneToParent(INode* bone, INode* parent) {
    if (!skeleton_->hasBone(parent->GetName())) {
        return;
    }
    Ogre::Bone* parentBone = skeleton_->getBone(parent->GetName());
    Ogre::Bone* child = skeleton_->getBone(bone->GetName());
    // Row vectors: local times parent gives world. Unrotated, a bone at x = 12 under a parent at x
    // = 10 gets 2.
    const Matrix3 local = bone->GetNodeTM(0) * Inverse(parent->GetNodeTM(0));
    parentBone->addChild(child);
    setBoneTransform(*child, toOgrePosition(local.GetTrans()), local);
}

void SkeletonBuilder::writeFile(const std::string& fileName) {
    if (fileName.empty()) {
        return;
    }
    writeSkeletonFile(*skeleton_, fileName, run_.engine);
    logLine(" Skeleton: " + skeleton_->getName() + ".... exported \r\n");
    logLine(" == Animations == (" + Ogre::StringConverter::toString(skeleton_->getNumAnimations()) + ")\r\n");
    for (unsigned short i = 0; i < skeleton_->getNumAnimations(); ++i) {
        logLine("  " + skeleton_->getAnimation(i)->getName() + "\r\n");
    }
}

void SkeletonBuilder::sampleAnimations(INode& node, const std::string& fileName) {
    const KeyTolerances tolerances = readKeyTolerances(node);
    Interface* core = GetCOREInterface();
    // Live mode samples just the viewport's clip at step 1 and returns before any file is written.
    if (run_.engine.liveMode) {
        sampleSkeleton(*skeleton_, boneTable_, tolerances, 1, {viewportAnimationClip()}, core->GetFrameRate(),
                       core->GetTicksPerFrame());
        return;
    }
    // A step of zero or less counts as 1.
    sampleSkeleton(*skeleton_, boneTable_, tolerances, std::max(1, run_.options.sampleStep), run_.clips,
                   core->GetFrameRate(), core->GetTicksPerFrame());
    writeFile(fileName);
}

// The handle is read before the pointer is dropped; a second call does nothing.
void SkeletonBuilder::removeFromManager() {
    if (skeleton_) {
        skeleton_->unload();
        run_.engine.skeletonManager->remove(skeleton_->getHandle());
        skeleton_.reset();
    }
}

void SkeletonBuilder::logLine(const std::string& text) const {
    if (log_) {
        log_->logMessage(text);
    }
}
