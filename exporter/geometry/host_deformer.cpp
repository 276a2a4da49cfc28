// The biped preparation of a bone is not run: this host has no biped system whose controllers
// would need it.

#include "exporter/geometry/host_deformer.h"

#include <OgreStringConverter.h>

#include "exporter/state/export_log.h"
#include "host/scene/node.h"
#include "host/scene/object.h"
#include "host/scene/physique.h"
#include "host/scene/skin.h"

namespace {

constexpr std::size_t kMaxWeightsPerVertex = 4;
// Skin weights below this are dropped before the limit of four is applied and before normalising,
// so 0.005 is ignored while 0.01 itself stays.
constexpr float kSkinWeightThreshold = 0.01f;

// The first modifier of class `cls` down the node's modifier stack, top level first.
Modifier* findModifier(INode* node, Class_ID cls) {
    Object* object = node->GetObjectRef();
    // Each derived object holds modifiers and refers to the object beneath it; the walk ends at
    // the first object that is not derived, or at null.
    while (object && object->SuperClassID() == GEN_DERIVOB_CLASS_ID) {
        auto* level = static_cast<IDerivedObject*>(object);
        for (int i = 0; i < level->NumModifiers(); ++i) {
            Modifier* modifier = level->GetModifier(i);
            if (modifier && modifier->ClassID() == cls) {
                return modifier;
            }
        }
        object = level->GetObjRef();
    }
    return nullptr;
}

} // namespace

HostDeformer::HostDeformer(INode* node) : nodeName_(node->GetName()) {
    // Skin is looked for only when the stack has no Physique at all. A Physique that gives no
    // interface or context still counts as the deformer, and then yields no weights.
    if (Modifier* phy = findModifier(node, PHYSIQUE_CLASS_ID)) {
        deformer_ = phy;
        physiqueExport_ = static_cast<IPhysiqueExport*>(phy->GetInterface(I_PHYINTERFACE));
        if (physiqueExport_) {
            physiqueContext_ = physiqueExport_->GetContextInterface(node);
        }
        if (physiqueContext_) {
            // Rigid conversion with blending makes the context hand out vertices as rigid or rigid
            // blended, the two types appendPhysiqueWeights reads. Without it other vertex types
            // could come back and would get no weights.
            physiqueContext_->ConvertToRigid(true);
            physiqueContext_->AllowBlending(true);
        }
    } else if (Modifier* skin = findModifier(node, SKIN_CLASS_ID)) {
        deformer_ = skin;
        skin_ = static_cast<ISkin*>(skin->GetInterface(I_SKIN));
        if (skin_) {
            skinData_ = skin_->GetContextInterface(node);
        }
    }
}

HostDeformer::~HostDeformer() {
    release();
}

// Each weighted vertex casts one vote: its bones' deforming matrices are blended by weight, and a
// negative determinant of the blend means the vertex is turned inside out.
std::optional<bool> HostDeformer::mirrorsAtTimeZero() const {
    if (!skin_ || !skinData_) {
        return std::nullopt;
    }
    int weighted = 0;
    int mirrored = 0;
    for (int v = 0; v < skinData_->GetNumPoints(); ++v) {
        float blend[3][3] = {};
        float total = 0;
        for (int j = 0; j < skinData_->GetNumAssignedBones(v); ++j) {
            const int b = skinData_->GetAssignedBone(v, j);
            INode* bone = skin_->GetBone(b);
            Matrix3 bind;
            if (!bone) {
                continue;
            }
            // One bone without a bind transform leaves the whole question unanswered, not just
            // this vertex.
            if (!skin_->GetBindTransform(b, bind)) {
                return std::nullopt;
            }
            // Row vectors are used, so the bind transform applies first and the bone's transform
            // at time 0 after it. Only the upper three rows are blended below, as translation
            // cannot mirror.
            const Matrix3 deform = bind * bone->GetNodeTM(0);
            const float w = skinData_->GetBoneWeight(v, j);
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) {
                    blend[r][c] += w * deform[r][c];
                }
            }
            total += w;
        }
        // A vertex with no usable weight has an empty blend and casts no vote.
        if (total <= 0) {
            continue;
        }
        // The blend is not divided by the total weight: that would only scale the determinant by a
        // positive factor and leave its sign. A single bone scaled by (-1, 1, 1) at weight 0.5
        // gives -0.125, which counts as mirrored.
        const float det = blend[0][0] * (blend[1][1] * blend[2][2] - blend[1][2] * blend[2][1]) -
                          blend[0][1] * (blend[1][0] * blend[2][2] - blend[1][2] * blend[2][0]) +
                          blend[0][2] * (blend[1][0] * blend[2][1] - blend[1][1] * blend[2][0]);
        ++weighted;
        mirrored += det < 0 ? 1 : 0;
    }
    if (weighted == 0) {
        return std::nullopt;
    }
    // A strict majority is needed: 3 of 5 vertices give 6 > 5 and true, while 2 of 4 give 4 > 4
    // and false.
    return 2 * mirrored > weighted;
}

bool HostDeformer::physique() const {
    // Asks the modifier's class and not the interfaces, which may be null from the start and are
    // cleared by release().
    return deformer_ && deformer_->ClassID() == PHYSIQUE_CLASS_ID;
}

void HostDeformer::appendWeights(int sourceIndex, const BoneHandle& bone, std::vector<BoneWeight>& weights,
                                 ExportLog* log) const {
    if (physique()) {
        appendPhysiqueWeights(sourceIndex, bone, weights);
    } else {
        appendSkinWeights(sourceIndex, bone, weights, log);
    }
}

// Works in three steps: collect the weights over the threshold, drop the lightest until four are
// left, then scale the rest to a sum of one. The last two steps run over the whole vector, so
// entries already in it are trimmed and rescaled too.
void HostDeformer::appendSkinWeights(int sourceIndex, const BoneHandle& bone,
                                     std::vector<BoneWeight>& weights, ExportLog* log) const {
    if (!skin_ || !skinData_) {
        return;
    }
    auto logLine = [log](const std::string& text) {
        if (log) {
            log->logMessage(text);
        }
    };
    try {
        const int count = skinData_->GetNumAssignedBones(sourceIndex);
        for (int j = 0; j < count; ++j) {
            const int boneIndex = skinData_->GetAssignedBone(sourceIndex, j);
            const float w = skinData_->GetBoneWeight(sourceIndex, j);
            // Tested before the handle is asked for, so a bone with only negligible weights is not
            // brought into the skeleton from here. A bone trimmed further down has its handle
            // already.
            if (w < kSkinWeightThreshold) {
                continue;
            }
            INode* boneNode = skin_->GetBone(boneIndex);
            if (!boneNode) {
                continue;
            }
            weights.push_back({bone(boneNode), w});
        }
        // The engine blends at most four bones per vertex: the lightest go, the first of equal
        // weights first.
        while (weights.size() > kMaxWeightsPerVertex) {
            float smallest = 1.0f;
            std::size_t found = 0;
            for (std::size_t k = 0; k < weights.size(); ++k) {
                // The strict comparison keeps the first of equal weights: of 0.4, 0.3, 0.1, 0.1,
                // 0.1 the third entry goes.
                if (weights[k].weight < smallest) {
                    smallest = weights[k].weight;
                    found = k;
                }
            }
            const float removed = weights[found].weight;
            weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(found));
            logLine("Removing boneweight " + Ogre::StringConverter::toString(removed) +
                    " (to ensure max 4 weight per vertex)\r\n");
        }
        float sum = 0.0f;
        for (const BoneWeight& w : weights) {
            sum += w.weight;
        }
        // The weights left in that example sum to 0.9 and become about 0.444, 0.333, 0.111 and
        // 0.111. An empty vector sums to zero and is left alone.
        if (sum != 0.0f) {
            for (BoneWeight& w : weights) {
                w.weight /= sum;
            }
        }
    } catch (const std::exception& e) {
        logLine("Caught exception in GetSkinVertexData()\r\n");
        logLine("Please report it\r\n");
        // The failure is recorded against the node and the exception stops here, so the caller
        // carries on with its next vertex.
        if (log) {
            log->recordFailure(nodeName_, std::string("skin weights: ") + e.what());
        }
    }
}

void HostDeformer::appendPhysiqueWeights(int sourceIndex, const BoneHandle& bone,
                                         std::vector<BoneWeight>& weights) const {
    if (!physiqueContext_) {
        return;
    }
    if (IPhyVertexExport* vertex = physiqueContext_->GetVertexInterface(sourceIndex)) {
        const int type = vertex->GetVertexType();
        // A rigid vertex follows its first node alone and takes the full weight of one, without
        // asking for a stored weight.
        if (type == RIGID_TYPE) {
            if (INode* boneNode = vertex->GetNumberNodes() > 0 ? vertex->GetNode(0) : nullptr) {
                weights.push_back({bone(boneNode), 1.0f});
            }
        } else if (type == RIGID_BLENDED_TYPE) {
            for (int k = 0; k < vertex->GetNumberNodes(); ++k) {
                if (INode* boneNode = vertex->GetNode(k)) {
                    weights.push_back({bone(boneNode), vertex->GetWeight(k)});
                }
            }
        }
        // The vertex interface is on loan from the context and goes back once its nodes and
        // weights have been copied out.
        physiqueContext_->ReleaseVertexInterface(vertex);
    }
    // Floating bones move nothing here, but the skeleton must hold them.
    if (IPhyFloatingVertex* floating = physiqueContext_->GetFloatingBoneInterface(sourceIndex)) {
        for (int k = 0; k < floating->GetNumberNodes(); ++k) {
            if (INode* boneNode = floating->GetNode(k)) {
                // The returned handle is dropped; the call matters because it makes the bone when
                // the node is first met.
                bone(boneNode);
            }
        }
        physiqueContext_->ReleaseFloatingBoneInterface(floating);
    }
}

void HostDeformer::release() {
    // The context goes back first, because the export interface that takes it is itself given back
    // next.
    if (physiqueExport_ && physiqueContext_) {
        physiqueExport_->ReleaseContextInterface(physiqueContext_);
    }
    if (deformer_ && physiqueExport_) {
        deformer_->ReleaseInterface(I_PHYINTERFACE, physiqueExport_);
    }
    // Clearing both pointers makes a second call do nothing, so the destructor can follow an
    // explicit release, and appendPhysiqueWeights returns early from then on.
    physiqueContext_ = nullptr;
    physiqueExport_ = nullptr;
}
