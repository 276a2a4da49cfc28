/*
 * Reads the objects and modifiers of a document. A modifier is read in one go, which needs the
 * nodes its bones refer to, while an object is created first and linked later, because a modified
 * object may name a base that comes after it. An object written in place inside another record
 * goes through both steps at once. Linking can still produce stacks that are too deep or run in a
 * circle, so a last pass over the objects with ids measures them once the links are set.
 */
#include <set>
#include <unordered_map>
#include <vector>

#include "workbench/document/mesh_json.h"
#include "workbench/document/reader/reader_context.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/derived_object.h"
#include "workbench/scene/helper_object.h"
#include "workbench/scene/light_object.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/physique_modifier.h"
#include "workbench/scene/primitive_object.h"
#include "workbench/scene/skin_modifier.h"

namespace workbench::reader {

namespace {

// Null keeps an empty place in the list, so the bone numbers used by the weights still fit.
SceneNode* nodeRefOrNull(const ReaderContext& ctx, const Cursor& c) {
    return c.isNull() ? nullptr : nodeRef(ctx, c);
}

// Pairs two parallel arrays, node i with weight i, and so insists on equal lengths. Serves both
// the main and the floating influences of a vertex.
std::vector<PhysiqueInfluence> influences(const ReaderContext& ctx, const Cursor& c) {
    const Cursor nodes = c["nodes"];
    const Cursor weights = c["weights"];
    if (weights.size() != nodes.size())
        weights.fail("expected one weight per node (" + std::to_string(nodes.size()) + "), found " +
                     std::to_string(weights.size()));
    std::vector<PhysiqueInfluence> out;
    for (size_t i = 0; i < nodes.size(); ++i)
        out.push_back({nodeRef(ctx, nodes[i]), weights[i].real(0.0, kMaxWeight)});
    return out;
}

// Reads the bones first, because the weights and bind transforms refer to them by position. With
// three bones, a vertex written as [[0, 0.75], [2, 0.25]] is moved by the first and the third.
Modifier* readSkin(ReaderContext& ctx, const Cursor& c) {
    c.allowOnly({"id", "kind", "bones", "weights", "bind"});
    auto* skin = ctx.scene.add<SkinModifier>();
    const Cursor bones = c["bones"];
    std::vector<INode*> list;
    for (size_t i = 0; i < bones.size(); ++i)
        list.push_back(nodeRefOrNull(ctx, bones[i]));
    const Cursor weights = c["weights"];
    // One list per vertex from the start, so a vertex without influences keeps its place with an
    // empty list.
    std::vector<std::vector<SkinInfluence>> perVertex(weights.size());
    for (size_t v = 0; v < weights.size(); ++v) {
        const Cursor inf = weights[v];
        for (size_t j = 0; j < inf.size(); ++j) {
            const Cursor pair = inf[j];
            pair.expectSize(2);
            perVertex[v].push_back(
                {pair[size_t(0)].index(list.size()), pair[size_t(1)].real(0.0, kMaxWeight)});
        }
    }
    // Taken before the list is moved away, after which its size can no longer be relied on.
    const size_t boneCount = list.size();
    skin->setBones(std::move(list));
    skin->setWeights(std::move(perVertex));
    if (c.has("bind")) {
        const Cursor binds = c["bind"];
        // There is one entry per bone, in bone order. Null leaves that bone's bind transform
        // unset.
        binds.expectSize(boneCount);
        for (size_t b = 0; b < boneCount; ++b) {
            const Cursor rows = binds[b];
            if (rows.isNull())
                continue;
            // The four points are the rows of the matrix, passed on in the order written.
            rows.expectSize(4);
            skin->setBindTransform(static_cast<int>(b),
                                   Matrix3(rows[size_t(0)].point3(), rows[size_t(1)].point3(),
                                           rows[size_t(2)].point3(), rows[size_t(3)].point3()));
        }
    }
    return skin;
}

// Reads one record per vertex, in vertex order. "floating" may be left out, which leaves that list
// empty.
Modifier* readPhysique(ReaderContext& ctx, const Cursor& c) {
    c.allowOnly({"id", "kind", "vertices"});
    auto* phy = ctx.scene.add<PhysiqueModifier>();
    const Cursor verts = c["vertices"];
    std::vector<PhysiqueVertex> list(verts.size());
    for (size_t v = 0; v < verts.size(); ++v) {
        const Cursor vc = verts[v];
        vc.allowOnly({"type", "nodes", "weights", "floating"});
        // The type is a name from kPhysiqueTypes or a plain number from 0 to 255, so a value
        // without a name can be written too.
        list[v].type = vc["type"].isString() ? enumValue(vc["type"], kPhysiqueTypes)
                                             : static_cast<int>(vc["type"].integer(0, 255));
        list[v].influences = influences(ctx, vc);
        if (vc.has("floating")) {
            vc["floating"].allowOnly({"nodes", "weights"});
            list[v].floating = influences(ctx, vc["floating"]);
        }
    }
    phy->setVertices(std::move(list));
    return phy;
}

// Members left out keep the values of a fresh CameraState, apart from the switches, which default
// to false. The state is complete before the camera is made from it.
Object* readCamera(ReaderContext& ctx, const Cursor& c) {
    c.allowOnly(
        {"id", "kind", "fov", "orthographic", "target_distance", "manual_clip", "near", "far", "targeted"});
    CameraState s;
    s.fov = c.has("fov") ? c["fov"].real(1e-4, 3.14159) : s.fov;
    s.isOrtho = c.boolean("orthographic", false);
    s.tdist = c.real("target_distance", s.tdist);
    s.manualClip = c.boolean("manual_clip", false);
    s.hither = c.real("near", s.hither);
    s.yon = c.real("far", s.yon);
    return ctx.scene.add<CameraObject>(s, c.boolean("targeted", false));
}

// Works like readCamera: a fresh LightState supplies the defaults, but a light is on unless the
// record says otherwise.
Object* readLight(ReaderContext& ctx, const Cursor& c) {
    c.allowOnly({"id", "kind", "type", "color", "multiplier", "hotspot", "falloff", "on", "shadow",
                 "attenuation", "targeted"});
    LightState s;
    s.type = c.has("type") ? enumValue(c["type"], kLightTypes) : s.type;
    s.color = c.has("color") ? c["color"].color() : s.color;
    s.intens = c.real("multiplier", s.intens);
    s.hotsize = c.has("hotspot") ? c["hotspot"].real(0.0, 180.0) : s.hotsize;
    s.fallsize = c.has("falloff") ? c["falloff"].real(0.0, 180.0) : s.fallsize;
    s.on = c.boolean("on", true);
    s.shadow = c.boolean("shadow", false);
    if (c.has("attenuation")) {
        const Cursor a = c["attenuation"];
        a.allowOnly({"start", "end"});
        // The presence of "attenuation" is itself the switch, and its two distances have no
        // defaults.
        s.useAtten = true;
        s.attenStart = a["start"].real();
        s.attenEnd = a["end"].real();
    }
    return ctx.scene.add<LightObject>(s, c.boolean("targeted", false));
}

} // namespace

// Reads the modifier in full and then enters it under its id. The id is checked first, before
// anything is added to the scene.
void createModifier(ReaderContext& ctx, const Cursor& c) {
    const std::string id = uniqueId(c, ctx.modifiers);
    const std::string kind = c["kind"].string();
    if (kind == "skin") {
        ctx.modifiers[id] = readSkin(ctx, c);
    } else if (kind == "physique") {
        ctx.modifiers[id] = readPhysique(ctx, c);
    } else if (kind == "plugin") {
        c.allowOnly({"id", "kind", "plugin"});
        ctx.modifiers[id] = ctx.pluginObject<Modifier, PluginPlaceholder<Modifier>>(c);
    } else {
        c["kind"].fail("unknown modifier kind \"" + kind + "\" (skin, physique, plugin)");
    }
}

// Makes the object for a record but does not enter it in ctx.objects, so that objects in place can
// be made here as well. Except for "modified", the object needs no linking afterwards.
Object* createObject(ReaderContext& ctx, const Cursor& c) {
    const std::string kind = c["kind"].string();
    if (kind == "mesh") {
        c.allowOnly({"id", "kind", "vertices", "faces", "maps", "normals"});
        auto* m = ctx.scene.add<MeshObject>();
        // The mesh is filled inside the new object. The budget is the context's, so all meshes of
        // the document draw on the same one.
        readMesh(c, m->GetMesh(), ctx.binaryBudget);
        return m;
    }
    if (kind == "primitive") {
        c.allowOnly({"id", "kind", "vertices", "faces", "maps", "normals"});
        auto* p = ctx.scene.add<PrimitiveObject>();
        readMesh(c, p->shape, ctx.binaryBudget);
        return p;
    }
    if (kind == "camera")
        return readCamera(ctx, c);
    if (kind == "light")
        return readLight(ctx, c);
    if (kind == "target") {
        c.allowOnly({"id", "kind"});
        return ctx.scene.add<TargetObject>();
    }
    if (kind == "helper") {
        c.allowOnly({"id", "kind", "class_id", "super_class", "class_name"});
        // Without "class_id" this is the plain helper. With it, "super_class" is read as well,
        // while the class name has a default.
        if (!c.has("class_id"))
            return ctx.scene.add<HelperObject>();
        const Class_ID cls = classId(c["class_id"]);
        const auto superClass = static_cast<SClass_ID>(c["super_class"].integer(0, 0xFFFFFFFFLL));
        return ctx.scene.add<HelperObject>(cls, superClass, c.string("class_name", "Helper"));
    }
    if (kind == "modified") {
        c.allowOnly({"id", "kind", "base", "modifiers"});
        // Has neither base nor modifiers until linkObject has run.
        return ctx.scene.add<DerivedObject>();
    }
    if (kind == "plugin") {
        c.allowOnly({"id", "kind", "plugin"});
        return ctx.pluginObject<Object, PluginObject>(c);
    }
    c["kind"].fail("unknown object kind \"" + kind +
                   "\" (mesh, primitive, camera, light, target, helper, modified, plugin)");
}

// Does nothing for kinds other than "modified". A base in place is created and linked by
// inlineObject, which comes back here for it, so nested stacks are built from the inside out.
void linkObject(ReaderContext& ctx, const Cursor& c, Object* obj) {
    if (c["kind"].string() != "modified")
        return;
    auto* d = static_cast<DerivedObject*>(obj);
    const Cursor base = c["base"];
    Object* baseObject =
        base.json().is_object() ? inlineObject(ctx, base) : lookup(base, ctx.objects, "object");
    // Catches the shortest loop at the faulty member; loops through further objects are left to
    // checkObjectCycles.
    if (baseObject == d)
        base.fail("a modified object cannot be its own base");
    d->setBase(baseObject);
    const Cursor mods = c["modifiers"];
    // Covers this stack only: different objects may share a modifier.
    std::set<Modifier*> seen;
    for (size_t i = 0; i < mods.size(); ++i) {
        Modifier* m = lookup(mods[i], ctx.modifiers, "modifier");
        if (!seen.insert(m).second)
            mods[i].fail("modifier given twice in one stack");
        d->addModifier(m);
    }
}

// Creates and links in one step, so whatever the record refers to by id must already exist. The
// object enters no table, which is why an id is refused.
Object* inlineObject(ReaderContext& ctx, const Cursor& c) {
    if (c.has("id"))
        c["id"].fail("an object written in place has no id");
    Object* o = createObject(ctx, c);
    linkObject(ctx, c, o);
    return o;
}

namespace {

// Gives null for null and for an object that is not a modified one, which ends the walks below.
// The super class is checked before the cast.
Object* baseOf(Object* o) {
    return o && o->SuperClassID() == GEN_DERIVOB_CLASS_ID ? static_cast<IDerivedObject*>(o)->GetObjRef()
                                                          : nullptr;
}

} // namespace

// Counts the modified objects from `o` downwards and stops at one above the limit. That is enough
// for a caller asking whether the limit is passed, and it ends the walk even if the stack runs in
// a circle.
int modifierLevels(Object* o) {
    int levels = 0;
    for (; o && o->SuperClassID() == GEN_DERIVOB_CLASS_ID && levels <= kMaxModifierLevels; o = baseOf(o))
        ++levels;
    return levels;
}

void checkObjectCycles(ReaderContext& ctx) {
    // The levels of every modified object are worked out once: a walk down a stack stops at the
    // first object already known, so that many objects over one long stack cost no more than it.
    constexpr int kOnStack = -1;
    std::unordered_map<Object*, int> levels;
    ctx.forEach("objects", [&](const Cursor& c) {
        std::vector<Object*> stack;
        // Levels under the lowest object on `stack`: 0 when the walk reaches an unmodified object
        // or no base, otherwise the stored count of the known object it met.
        int below = 0;
        for (Object* o = ctx.objects.at(c["id"].string()); o && o->SuperClassID() == GEN_DERIVOB_CLASS_ID;
             o = baseOf(o)) {
            auto it = levels.find(o);
            if (it != levels.end()) {
                // Each finished walk replaces its marks with counts, so a mark found here was set
                // by this same walk, which has come back to its own path.
                if (it->second == kOnStack)
                    c.fail("modified object is its own base through other objects");
                below = it->second;
                break;
            }
            levels.emplace(o, kOnStack);
            stack.push_back(o);
        }
        // Goes from the lowest object upwards. For A over B over a mesh, B gets 1 and A gets 2; a
        // later C over A finds the 2 and gets 3 without visiting B.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            levels[*it] = ++below;
            if (below > kMaxModifierLevels)
                c.fail("modified objects stacked more than " + std::to_string(kMaxModifierLevels) +
                       " levels");
        }
    });
}

} // namespace workbench::reader
