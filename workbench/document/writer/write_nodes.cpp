/*
 * Builds the node tables of the document and turns nodes and the root into JSON. collectNodes
 * fills order, index and nameCount, from which node references are resolved. countObjectUsers then
 * walks that order to fill users, which decides whether an object is written in place or as a
 * record with an id. Both have to be finished before writeNode or writeRoot runs, because those
 * two read the tables as they find them. Writing a node or the root can in turn append object and
 * modifier records to the shared lists.
 */
#include "workbench/document/mesh_json.h"
#include "workbench/document/writer/writer_context.h"
#include "workbench/scene/biped_controller.h"
#include "workbench/scene/derived_object.h"

namespace workbench::writer {

using nlohmann::json;

// Depth first, so that every parent comes before its children.
void collectNodes(WriterContext& ctx, SceneNode* n) {
    // The node passed in gets no entry of its own; its descendants do. Called on the root, this
    // leaves the root without an index.
    for (SceneNode* child : n->children()) {
        // The size before the push is the child's position in order: the first node gets 0 and its
        // own first child gets 1.
        ctx.index[child] = ctx.order.size();
        ctx.order.push_back(child);
        ++ctx.nameCount[child->GetName()];
        collectNodes(ctx, child);
    }
}

void countObjectUsers(WriterContext& ctx) {
    for (SceneNode* n : ctx.order)
        if (Object* o = n->GetObjectRef())
            ++ctx.users[o];
    // A modifier stack holds its base object just as a node does, so an object used by one node
    // and one stack counts 2 and gets its own record.
    for (ReferenceTarget* t : ctx.scene.owned())
        if (auto* d = dynamic_cast<DerivedObject*>(t); d && d->GetObjRef())
            ++ctx.users[d->GetObjRef()];
    // Adding 2 keeps the count away from 1 even when nothing else uses the object, so inlined() is
    // false and the object gets a record whose id the root can name.
    for (auto& [slot, target] : ctx.scene.root()->pluginReferences())
        if (auto* o = dynamic_cast<Object*>(target))
            ctx.users[o] += 2; // named by id from the root
}

namespace {

template <typename V, typename F> json keys(const std::vector<Key<V>>& list, F value) {
    json out = json::array();
    for (const auto& k : list)
        out.push_back({{"tick", k.time}, {"value", value(k.value)}});
    return out;
}

void writeTransform(const KeyframeController* k, json& j) {
    // The part number is shifted by one into the table: part 0 takes entry 1, so entry 0 is not
    // reached from a part number of 0 or more.
    if (auto* biped = dynamic_cast<const BipedController*>(k))
        j["controller"] = kControllerKinds[static_cast<int>(biped->part()) + 1].name;
    // Constants equal to their defaults are left out, so a missing member stands for zero
    // position, default rotation or unit scale.
    if (k->constantPosition() != Point3())
        j["position"] = point(k->constantPosition());
    if (!(k->constantRotation() == Quat()))
        j["rotation"] = quat(k->constantRotation());
    if (k->constantScale() != Point3(1.0f, 1.0f, 1.0f))
        j["scale"] = point(k->constantScale());
    json kj = json::object();
    if (!k->positionKeys().empty())
        kj["position"] = keys(k->positionKeys(), point);
    if (!k->rotationKeys().empty())
        kj["rotation"] = keys(k->rotationKeys(), quat);
    if (!k->scaleKeys().empty())
        kj["scale"] = keys(k->scaleKeys(), point);
    if (!kj.empty())
        j["keys"] = std::move(kj);
}

} // namespace

// Members at their default are omitted; a missing "cast_shadows", for instance, means the node
// does cast them.
json writeNode(WriterContext& ctx, SceneNode* n) {
    json j = {{"name", n->GetName()}};
    // The root has no index, so a top-level node simply lacks "parent". For other parents at()
    // throws if collectNodes has not recorded them.
    if (n->parent() && !n->parent()->IsRootNode())
        j["parent"] = ctx.index.at(n->parent());
    if (auto* k = dynamic_cast<KeyframeController*>(n->GetTMController()))
        writeTransform(k, j);
    const ScaleValue os = n->GetObjOffsetScale();
    // The offset is written whole or not at all: one part that differs from its default brings in
    // all four members.
    if (n->GetObjOffsetPos() != Point3() || !(n->GetObjOffsetRot() == Quat()) ||
        os.s != Point3(1.0f, 1.0f, 1.0f) || !(os.q == Quat()))
        j["offset"] = {{"position", point(n->GetObjOffsetPos())},
                       {"rotation", quat(n->GetObjOffsetRot())},
                       {"scale", point(os.s)},
                       {"scale_axis", quat(os.q)}};
    if (Object* o = n->GetObjectRef())
        j["object"] = objectRef(ctx, o);
    if (Mtl* m = n->GetMtl())
        j["material"] = materialId(ctx, m);
    if (n->hidden())
        j["hidden"] = true;
    if (n->selected())
        j["selected"] = true;
    if (!n->CastShadows())
        j["cast_shadows"] = false;
    if (!n->RcvShadows())
        j["receive_shadows"] = false;
    if (n->GetUnlitSwitch())
        j["unlit"] = n->GetUnlitSwitch();
    if (INode* t = n->GetTarget())
        j["target"] = ctx.nodeRef(t);
    if (!n->userProperties().buffer().empty())
        j["user_properties"] = n->userProperties().buffer();
    return j;
}

void writeRoot(WriterContext& ctx) {
    SceneNode* root = ctx.scene.root();
    json r = json::object();
    if (!root->userProperties().buffer().empty())
        r["user_properties"] = root->userProperties().buffer();
    json refs = json::array();
    // Asking for an id writes the target's record if it is new. textureRef runs first because a
    // map of an unsupported kind gets an id but no record; such a slot is dropped, while a
    // supported one gets the same id back from textureId.
    for (auto& [slot, target] : root->pluginReferences()) {
        if (auto* m = dynamic_cast<Mtl*>(target))
            refs.push_back({{"slot", slot}, {"material", materialId(ctx, m)}});
        else if (auto* t = dynamic_cast<Texmap*>(target); t && !textureRef(ctx, t).is_null())
            refs.push_back({{"slot", slot}, {"texture", textureId(ctx, t)}});
        else if (auto* o = dynamic_cast<Object*>(target))
            refs.push_back({{"slot", slot}, {"object", objectId(ctx, o)}});
    }
    if (!refs.empty())
        r["references"] = std::move(refs);
    if (!r.empty())
        ctx.out["root"] = std::move(r);
}

} // namespace workbench::writer
