/*
 * Makes the scene's nodes, fills them from their records and checks how long their chains of
 * targets are. Nodes are created first, each under a parent that already exists, and only then
 * filled, because a target may be any node of the document, even a later one. Names and indices
 * are resolved through the lists that creation builds up in the context. The target check needs
 * the targets set, so it comes after the filling. The root node has no such record: its properties
 * and extra references are read separately.
 */
#include <algorithm>

#include "workbench/document/reader/reader_context.h"
#include "workbench/scene/biped_controller.h"

namespace workbench::reader {

// Appends to ctx.nodes and ctx.nodeDepths together, so that one index serves both. A node without
// a parent has depth 1.
void createNode(ReaderContext& ctx, const Cursor& c) {
    const std::string name = c["name"].string();
    SceneNode* parent = nullptr;
    int depth = 1;
    if (c.has("parent") && !c["parent"].isNull()) {
        const Cursor p = c["parent"];
        // The bound is the number of nodes made so far, so a parent has to come before its
        // children in the document. This also keeps the parent links free of loops.
        const auto index = static_cast<size_t>(p.index(ctx.nodes.size()));
        parent = ctx.nodes.at(index);
        depth = ctx.nodeDepths.at(index) + 1;
        if (depth > kMaxNodeDepth)
            p.fail("nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
    }
    ctx.nodes.push_back(ctx.scene.createNode(name, parent));
    ctx.nodeDepths.push_back(depth);
    // Several nodes may have the same name; nodeRef deals with that when a name is used.
    ctx.byName.emplace(name, ctx.nodes.back());
}

// Finds a node by its index or by its name. A name must fit exactly one node: with two nodes
// called "Box", only the indices can tell them apart.
SceneNode* nodeRef(const ReaderContext& ctx, const Cursor& c) {
    if (c.isNumber())
        return ctx.nodes.at(static_cast<size_t>(c.index(ctx.nodes.size())));
    const std::string name = c.string();
    auto range = ctx.byName.equal_range(name);
    if (range.first == range.second)
        c.fail("no node named \"" + name + "\"");
    // The range is not empty here, so a second element means that the name is not unique.
    if (std::next(range.first) != range.second)
        c.fail("several nodes are named \"" + name + "\": refer to the node by its index");
    return range.first->second;
}

namespace {

// Reads one list of keys: `value` turns the JSON into a V and `add` stores it at the key's time,
// in document order. Callers have to name V themselves, since it cannot be deduced from a lambda
// passed as a std::function.
template <typename V>
void readKeys(const ReaderContext& ctx, const Cursor& list, const std::function<V(const Cursor&)>& value,
              const std::function<void(TimeValue, const V&)>& add) {
    for (size_t i = 0; i < list.size(); ++i) {
        const Cursor k = list[i];
        k.allowOnly({"tick", "frame", "value"});
        add(ctx.time(k, "tick", "frame"), value(k["value"]));
    }
}

void readTransform(const ReaderContext& ctx, const Cursor& c, SceneNode* node) {
    KeyframeController* k = Scene::keyframes(node);
    // The constant transform is set even when the record gives none of its parts; a missing scale
    // becomes 1 on each axis. Any keys are added after it.
    k->setConstant(c.has("position") ? c["position"].point3() : Point3(),
                   c.has("rotation") ? c["rotation"].quat() : Quat(),
                   c.has("scale") ? c["scale"].point3() : Point3(1.0f, 1.0f, 1.0f));
    if (c.has("keys")) {
        const Cursor keys = c["keys"];
        keys.allowOnly({"position", "rotation", "scale"});
        if (keys.has("position"))
            readKeys<Point3>(
                ctx, keys["position"], [](const Cursor& v) { return v.point3(); },
                [&](TimeValue t, const Point3& p) { k->addPositionKey(t, p); });
        if (keys.has("rotation"))
            readKeys<Quat>(
                ctx, keys["rotation"], [](const Cursor& v) { return v.quat(); },
                [&](TimeValue t, const Quat& q) { k->addRotationKey(t, q); });
        if (keys.has("scale"))
            readKeys<Point3>(
                ctx, keys["scale"], [](const Cursor& v) { return v.point3(); },
                [&](TimeValue t, const Point3& s) { k->addScaleKey(t, s); });
    }
    // Without "offset" the node's object offset is not touched; with it, parts left out get the
    // same defaults as above.
    if (c.has("offset")) {
        const Cursor o = c["offset"];
        o.allowOnly({"position", "rotation", "scale", "scale_axis"});
        node->setObjectOffset(o.has("position") ? o["position"].point3() : Point3(),
                              o.has("rotation") ? o["rotation"].quat() : Quat(),
                              ScaleValue(o.has("scale") ? o["scale"].point3() : Point3(1.0f, 1.0f, 1.0f),
                                         o.has("scale_axis") ? o["scale_axis"].quat() : Quat()));
    }
}

// A string replaces the whole property text as it is, while an object sets its properties one at a
// time.
void readUserProperties(const Cursor& c, UserProperties& props) {
    if (c.isString()) {
        props.setBuffer(c.string());
        return;
    }
    c.expectObject();
    for (auto it = c.json().begin(); it != c.json().end(); ++it) {
        const Cursor v = c[it.key().c_str()];
        if (it.key().find_first_of("=\r\n") != std::string::npos || it.key().empty())
            v.fail("a user-property key must not be empty or hold \"=\" or line breaks");
        // The JSON form of the number picks the type: 3 is stored as an integer, 3.0 as a float.
        // An integer outside 32 bits fails rather than being cut short by the cast.
        if (v.isString())
            props.setString(it.key(), v.string());
        else if (v.json().is_number_integer())
            props.setInt(it.key(), static_cast<int>(v.integer(INT32_MIN, INT32_MAX)));
        else
            props.setFloat(it.key(), v.real());
    }
}

} // namespace

// Fills a node made by createNode. It may run only when all nodes exist, since "target" can name
// any of them, and when the materials and objects with ids are in their tables.
void fillNode(ReaderContext& ctx, const Cursor& c, SceneNode* node) {
    c.allowOnly({"name", "parent", "object", "material", "controller", "position", "rotation", "scale",
                 "keys", "offset", "hidden", "selected", "cast_shadows", "receive_shadows", "unlit", "target",
                 "user_properties"});
    if (c.has("controller")) {
        // Entry 0 of kControllerKinds keeps the controller the node has. The others are the biped
        // parts in the order of BipedPart, moved up by one, so entry 1 is part 0.
        const int kind = enumValue(c["controller"], kControllerKinds);
        if (kind != 0)
            node->setController(ctx.scene.add<BipedController>(static_cast<BipedPart>(kind - 1)));
    }
    // Comes after the choice of controller because readTransform fetches the keyframes from the
    // node.
    readTransform(ctx, c, node);
    if (c.has("object") && !c["object"].isNull()) {
        const Cursor obj = c["object"];
        // An object is either written in place as a JSON object or named by its id.
        Object* o = obj.json().is_object() ? inlineObject(ctx, obj) : lookup(obj, ctx.objects, "object");
        // Objects in place stack on any object with an id.
        if (modifierLevels(o) > kMaxModifierLevels)
            obj.fail("modified objects stacked more than " + std::to_string(kMaxModifierLevels) + " levels");
        node->setObject(o);
    }
    if (c.has("material") && !c["material"].isNull())
        node->SetMtl(lookup(c["material"], ctx.materials, "material"));
    // These four switches are set for every node, so an absent member means the default given
    // here. "unlit" is touched only when present.
    node->setHidden(c.boolean("hidden", false));
    node->setSelected(c.boolean("selected", false));
    node->setCastShadows(c.boolean("cast_shadows", true));
    node->setReceiveShadows(c.boolean("receive_shadows", true));
    if (c.has("unlit"))
        node->setUnlitSwitch(static_cast<ULONG>(c["unlit"].integer(0, 0xFFFFFFFFLL)));
    if (c.has("target") && !c["target"].isNull()) {
        SceneNode* target = nodeRef(ctx, c["target"]);
        // Only the direct case is refused. Longer loops of targets are allowed, and
        // checkTargetChains counts them.
        if (target == node)
            c["target"].fail("a node cannot aim at itself");
        node->setTarget(target);
    }
    if (c.has("user_properties"))
        readUserProperties(c["user_properties"], node->userProperties());
}

void checkTargetChains(ReaderContext& ctx) {
    // For each node, how many nodes its aim visits: itself and the chain of targets after it,
    // until a node without a target or a node already on the chain (a target cycle, which the
    // aim breaks). Each node is worked out once.
    std::map<SceneNode*, size_t> index;
    // Targets are pointers, so the way back from a node to its position in ctx.nodes is kept here.
    for (size_t i = 0; i < ctx.nodes.size(); ++i)
        index.emplace(ctx.nodes[i], i);
    constexpr int kUnknown = 0, kOnChain = -1;
    std::vector<int> visits(ctx.nodes.size(), kUnknown);
    for (size_t start = 0; start < ctx.nodes.size(); ++start) {
        std::vector<size_t> chain;
        size_t i = start;
        int after = 0; // visits of the node the chain ends on
        for (;;) {
            // Has to be tested before the check for a known count, which kOnChain would also pass.
            if (visits[i] == kOnChain) {
                // A cycle: every node on it visits the whole cycle.
                const auto from = std::find(chain.begin(), chain.end(), i);
                // With A aiming at B, B at C and C back at B, the chain is A, B, C and the walk
                // meets B again: the cycle is B and C, so both get 2. They are then taken off the
                // chain, and A gets 3 in the loop below.
                const int cycle = static_cast<int>(chain.end() - from);
                if (cycle > kMaxTargetChain)
                    ctx.root["nodes"][i]["target"].fail("more than " + std::to_string(kMaxTargetChain) +
                                                        " nodes in a row aim each at the next");
                for (auto it = from; it != chain.end(); ++it)
                    visits[*it] = cycle;
                chain.erase(from, chain.end());
                after = cycle;
                break;
            }
            // This node was counted from an earlier start, so the nodes before it build on its
            // count.
            if (visits[i] != kUnknown) {
                after = visits[i];
                break;
            }
            visits[i] = kOnChain;
            chain.push_back(i);
            auto* target = static_cast<SceneNode*>(ctx.nodes[i]->GetTarget());
            if (!target)
                break;
            i = index.at(target);
        }
        // Runs from the end of the chain back to its start, as each count is one more than that of
        // the node it aims at. For D aiming at E, which has no target, E gets 1 and D gets 2.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            visits[*it] = ++after;
            if (after > kMaxTargetChain)
                ctx.root["nodes"][*it]["target"].fail("more than " + std::to_string(kMaxTargetChain) +
                                                      " nodes in a row aim each at the next");
        }
    }
}

// Reads what the document keeps about the scene's root node. The references are looked up by id,
// so the tables of materials, textures and objects must be filled first.
void readRoot(ReaderContext& ctx, const Cursor& c) {
    c.allowOnly({"user_properties", "references"});
    SceneNode* root = ctx.scene.root();
    if (c.has("user_properties"))
        readUserProperties(c["user_properties"], root->userProperties());
    if (!c.has("references"))
        return;
    const Cursor refs = c["references"];
    for (size_t i = 0; i < refs.size(); ++i) {
        const Cursor r = refs[i];
        r.allowOnly({"slot", "material", "texture", "object"});
        // Slots up to and including NODE_MTL_REF are out of range here, so a reference cannot
        // replace what the root holds in them.
        const int slot = static_cast<int>(r["slot"].integer(NODE_MTL_REF + 1, SceneNode::kSlotCount - 1));
        ReferenceTarget* target = nullptr;
        if (r.has("material"))
            target = lookup(r["material"], ctx.materials, "material");
        else if (r.has("texture"))
            target = lookup(r["texture"], ctx.textures, "texture");
        else if (r.has("object"))
            target = lookup(r["object"], ctx.objects, "object");
        else
            r.fail("a reference names a \"material\", \"texture\" or \"object\"");
        // An occupied slot shows the repetition, so no set of the slots seen is needed.
        if (root->GetReference(slot))
            r["slot"].fail("slot " + std::to_string(slot) + " given twice");
        root->ReplaceReference(slot, target);
    }
}

} // namespace workbench::reader
