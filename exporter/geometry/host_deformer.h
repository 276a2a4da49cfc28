#pragma once
// The host side of a skinned compile: the deformer of the exported node (Physique wins over
// Skin when a pipeline holds both) and the bone weights it gives each source vertex.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exporter/geometry/mesh_records.h"

class ExportLog;
class INode;
class ISkin;
class ISkinContextData;
class IPhyContextExport;
class IPhysiqueExport;
class Modifier;

class HostDeformer {
public:
    // The handle of the engine bone of a host bone node, made when the node is first met.
    using BoneHandle = std::function<std::uint16_t(INode* bone)>;

    // Finds the deformer of `node` (which must outlive this); none found leaves found() false.
    explicit HostDeformer(INode* node);
    // Gives the physique context back, if release() did not.
    ~HostDeformer();
    HostDeformer(const HostDeformer&) = delete;
    HostDeformer& operator=(const HostDeformer&) = delete;

    bool found() const { return deformer_ != nullptr; }
    bool physique() const;
    // Appends the weights of source vertex `sourceIndex` to `weights`: at most four, normalised,
    // for a skin; as given for a physique, whose floating bones get handles too. `log` may be
    // null. A skin whose weights cannot be read (a bone the skeleton refuses) is logged and
    // recorded in `log` as a failure of the node. Nothing happens once released.
    void appendWeights(int sourceIndex, const BoneHandle& bone, std::vector<BoneWeight>& weights,
                       ExportLog* log) const;
    // Whether the skin, as it stands at time 0, mirrors most of the mesh's weighted vertices: the
    // weighted blend of (bind transform times bone transform) has a negative determinant there.
    // Empty for a physique, before release, and for a skin that keeps no bind transforms (its
    // binding is the scene at time 0, which leaves the mesh as the object transform places it).
    std::optional<bool> mirrorsAtTimeZero() const;
    // Gives the physique interfaces back; found() and physique() still answer.
    void release();

private:
    void appendSkinWeights(int sourceIndex, const BoneHandle& bone, std::vector<BoneWeight>& weights,
                           ExportLog* log) const;
    void appendPhysiqueWeights(int sourceIndex, const BoneHandle& bone,
                               std::vector<BoneWeight>& weights) const;

    // Physique: export interface and node context, released with the compile. Skin: its
    // interface and the node's weights, owned by the modifier.
    Modifier* deformer_ = nullptr;
    IPhysiqueExport* physiqueExport_ = nullptr;
    IPhyContextExport* physiqueContext_ = nullptr;
    ISkin* skin_ = nullptr;
    ISkinContextData* skinData_ = nullptr;
    std::string nodeName_; // the skinned node, named in recorded failures
};
