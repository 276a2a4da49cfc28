// The skeleton of a skinned object: bone hierarchy and binding pose from the scene at time 0,
// and the skeleton file.

#include <algorithm>

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreSkeletonSerializer.h>
#include <OgreStringConverter.h>

#include "common/engine_axes.h"
#include "exporter/animation/engine_forms.h"
#include "exporter/animation/key_tolerances.h"
#include "exporter/animation/skeletal_sampler.h"
#include "exporter/geometry/mesh_compiler.h"
#include "exporter/state/engine_context.h"
#include "exporter/state/export_options.h"
#include "host/io/file_replacement.h"
#include "host/math/decomp.h"
#include "host/scene/interface.h"
#include "host/scene/node.h"

namespace {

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

void MeshCompiler::buildSkeleton() {
    const bool guarded = !physique();
    try {
        // Parents appended during the walk are walked too, so every ancestor up to the scene
        // root becomes a bone.
        for (std::size_t k = 0; k < boneTable_.size(); ++k) {
            INode* bone = boneTable_[k];
            INode* parent = bone->GetParentNode();
            if (!parent) {
                continue;
            }
            if (boneHandles_.count(parent) == 0 && parent->IsRootNode()) {
                placeRootBone(bone);
                continue;
            }
            ensureBone(parent);
            linkBoneToParent(bone, parent);
        }
        skeleton_->setBindingPose();
        logLine("Compiled " + Ogre::StringConverter::toString(boneTable_.size()) +
                (physique() ? " physiquebones to model\r\n" : " skinbones to model\r\n"));
    } catch (...) {
        // A physique hierarchy has no guard of its own: its failure ends the compile.
        if (!guarded) {
            throw;
        }
        logLine("Caught exception in CreatePhysiqueBoneList()\r\n");
        logLine("Please report it\r\n");
    }
}

// A top-level bone in world orientation around the mesh node's world position, where the
// skinned vertices are.
void MeshCompiler::placeRootBone(INode* bone) {
    const Matrix3 world = bone->GetNodeTM(0);
    const Point3 t = world.GetTrans() - nodeTM_.GetTrans();
    setBoneTransform(*skeleton_->getBone(bone->GetName()), toOgrePosition(t), world);
}

void MeshCompiler::linkBoneToParent(INode* bone, INode* parent) {
    if (!skeleton_->hasBone(parent->GetName())) {
        return;
    }
    Ogre::Bone* parentBone = skeleton_->getBone(parent->GetName());
    Ogre::Bone* child = skeleton_->getBone(bone->GetName());
    const Matrix3 local = bone->GetNodeTM(0) * Inverse(parent->GetNodeTM(0));
    parentBone->addChild(child);
    setBoneTransform(*child, toOgrePosition(local.GetTrans()), local);
}

void MeshCompiler::writeSkeletonFile() {
    if (skeletonFileName_.empty()) {
        return;
    }
    Ogre::SkeletonSerializer ownSerializer;
    Ogre::SkeletonSerializer* serializer =
        run_.engine.skeletonSerializer ? run_.engine.skeletonSerializer : &ownSerializer;
    replaceFileAtomically(skeletonFileName_, [&](const std::string& partial) {
        serializer->exportSkeleton(skeleton_.get(), partial);
    });
    logLine(" Skeleton: " + skeleton_->getName() + ".... exported \r\n");
    logLine(" == Animations == (" + Ogre::StringConverter::toString(skeleton_->getNumAnimations()) + ")\r\n");
    for (unsigned short i = 0; i < skeleton_->getNumAnimations(); ++i) {
        logLine("  " + skeleton_->getAnimation(i)->getName() + "\r\n");
    }
}

void MeshCompiler::sampleAnimations() {
    const KeyTolerances tolerances = readKeyTolerances(*node_);
    Interface* core = GetCOREInterface();
    if (run_.engine.liveMode) {
        sampleSkeleton(*skeleton_, boneTable_, tolerances, 1, {viewportAnimationClip()}, core->GetFrameRate(),
                       core->GetTicksPerFrame());
        return;
    }
    sampleSkeleton(*skeleton_, boneTable_, tolerances, std::max(1, run_.options.sampleStep), run_.clips,
                   core->GetFrameRate(), core->GetTicksPerFrame());
    writeSkeletonFile();
}
