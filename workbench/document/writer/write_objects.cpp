/*
 * Writes objects and modifiers as JSON, either as records in the shared lists or in place inside
 * the thing that uses them. objectRef picks between the two by user count; objectId and modifierId
 * give out an id and write the record on the first meeting. objectJson chooses the form of an
 * object and calls back into objectRef and modifierId for a modifier stack, so one call can write
 * a whole chain. The user counts must be complete before the first call, or an object could be
 * written in the wrong form.
 */
#include "workbench/document/mesh_json.h"
#include "workbench/document/writer/writer_context.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/derived_object.h"
#include "workbench/scene/light_object.h"
#include "workbench/scene/physique_modifier.h"
#include "workbench/scene/primitive_object.h"
#include "workbench/scene/skin_modifier.h"

namespace workbench::writer {

using nlohmann::json;

namespace {

void writeSkin(const WriterContext& ctx, SkinModifier* skin, json& j) {
    j["kind"] = "skin";
    json bones = json::array();
    // A bone that is not among the written nodes becomes null instead of being skipped, so the
    // bones after it keep their positions.
    for (INode* b : skin->bones())
        bones.push_back(ctx.nodeRef(b));
    j["bones"] = std::move(bones);
    json weights = json::array();
    // One inner list per entry of weights(), each influence a [bone, weight] pair; an entry
    // without influences stays as an empty list to hold its place.
    for (const auto& list : skin->weights()) {
        json v = json::array();
        for (const SkinInfluence& in : list)
            v.push_back(json::array({in.bone, number(in.weight)}));
        weights.push_back(std::move(v));
    }
    j["weights"] = std::move(weights);
    // A bone without a bind transform gets null to keep the positions. With three bones and a
    // matrix for the second alone, the list is null, four rows, null; with no matrix at all,
    // "bind" is omitted.
    json binds = json::array();
    bool anyBind = false;
    for (int b = 0; b < skin->GetNumBones(); ++b) {
        const Matrix3* bind = skin->bindTransform(b);
        anyBind = anyBind || bind;
        binds.push_back(bind ? json::array({point(bind->GetRow(0)), point(bind->GetRow(1)),
                                            point(bind->GetRow(2)), point(bind->GetRow(3))})
                             : json());
    }
    if (anyBind)
        j["bind"] = std::move(binds);
}

// Fills two parallel lists in out. A skipped influence is missing from both, so they stay in step:
// nodes A, none, B with weights 0.5, 0.2, 0.3 give two nodes and the weights 0.5 and 0.3, not
// rescaled.
void influences(const WriterContext& ctx, const std::vector<PhysiqueInfluence>& list, json& out) {
    json nodes = json::array(), weights = json::array();
    for (const PhysiqueInfluence& in : list) {
        // An influence without a node moves nothing and has no name to be written under.
        if (!in.node)
            continue;
        nodes.push_back(ctx.nodeRef(in.node));
        weights.push_back(number(in.weight));
    }
    out["nodes"] = std::move(nodes);
    out["weights"] = std::move(weights);
}

void writePhysique(const WriterContext& ctx, PhysiqueModifier* phy, json& j) {
    j["kind"] = "physique";
    json verts = json::array();
    for (const PhysiqueVertex& v : phy->vertices()) {
        json vj;
        // A type that the table does not name is kept as its raw number, so "type" can be a string
        // or a number.
        if (const char* name = nameOf(kPhysiqueTypes, v.type))
            vj["type"] = name;
        else
            vj["type"] = v.type;
        influences(ctx, v.influences, vj);
        // Indexing with "floating" creates the member, so the test for an empty list has to come
        // first to keep it out of vertices that have none.
        if (!v.floating.empty())
            influences(ctx, v.floating, vj["floating"]);
        verts.push_back(std::move(vj));
    }
    j["vertices"] = std::move(verts);
}

json cameraJson(GenCamera* cam) {
    CameraState s;
    Interval valid;
    // The state is taken at time 0, so one fixed set of values is written even if the camera is
    // animated.
    cam->EvalCameraState(0, valid, &s);
    return {{"kind", "camera"},
            {"fov", number(s.fov)},
            {"orthographic", s.isOrtho},
            {"target_distance", number(s.tdist)},
            {"manual_clip", s.manualClip},
            {"near", number(s.hither)},
            {"far", number(s.yon)},
            {"targeted", cam->IsTargeted()}};
}

json lightJson(GenLight* light) {
    LightState s;
    Interval valid;
    light->EvalLightState(0, valid, &s);
    json j = {{"kind", "light"},
              {"type", nameOf(kLightTypes, s.type) ? nameOf(kLightTypes, s.type) : "omni"},
              {"color", color(s.color)},
              {"multiplier", number(s.intens)},
              {"hotspot", number(s.hotsize)},
              {"falloff", number(s.fallsize)},
              {"on", s.on},
              {"shadow", s.shadow},
              {"targeted", light->IsTargeted()}};
    // Without this member, attenuation is off; its distances are then not stored.
    if (s.useAtten)
        j["attenuation"] = {{"start", number(s.attenStart)}, {"end", number(s.attenEnd)}};
    return j;
}

json objectJson(WriterContext& ctx, Object* o) {
    json j;
    // Plug-in data is asked for before the type tests, so a hook that returns data for an object
    // overrides the built-in form, even for a mesh or a light.
    if (auto d = ctx.pluginDataOf(o)) {
        j["kind"] = "plugin";
        j["plugin"] = pluginJson(*d);
    } else if (auto* derived = dynamic_cast<DerivedObject*>(o)) {
        j["kind"] = "modified";
        // The base may itself be written in place here, nested to the depth of the stack. A stack
        // without a base says so with an explicit null.
        j["base"] = derived->GetObjRef() ? objectRef(ctx, derived->GetObjRef()) : json(nullptr);
        json mods = json::array();
        for (Modifier* m : derived->modifiers())
            if (m && ctx.writtenIds.count("modifier:" + modifierId(ctx, m)))
                mods.push_back(modifierId(ctx, m));
        j["modifiers"] = std::move(mods);
    } else if (auto* tri = dynamic_cast<TriObject*>(o)) {
        j["kind"] = "mesh";
        writeMesh(tri->GetMesh(), j, ctx.sidecar);
    } else if (auto* prim = dynamic_cast<PrimitiveObject*>(o)) {
        j["kind"] = "primitive";
        writeMesh(prim->shape, j, ctx.sidecar);
    } else if (auto* cam = dynamic_cast<GenCamera*>(o)) {
        j = cameraJson(cam);
    } else if (auto* light = dynamic_cast<GenLight*>(o)) {
        j = lightJson(light);
    } else if (o->ClassID() == TARGET_CLASS_ID) {
        j["kind"] = "target";
    } else {
        // What no test above matched is stored by its class identity alone, without any of its
        // parameters.
        j = {{"kind", "helper"},
             {"class_id", classId(o->ClassID())},
             {"super_class", o->SuperClassID()},
             {"class_name", o->GetClassName()}};
    }
    return j;
}

} // namespace

std::string modifierId(WriterContext& ctx, Modifier* m) {
    bool isNew = false;
    // The id is taken before the kind is known. An unsupported modifier therefore still uses up a
    // name: if it took "Bend", the next modifier of that class name becomes "Bend#2".
    const std::string id = ctx.modifierIds.id(m, m->GetClassName(), &isNew);
    if (!isNew)
        return id;
    json j = {{"id", id}};
    if (auto d = ctx.pluginDataOf(m)) {
        j["kind"] = "plugin";
        j["plugin"] = pluginJson(*d);
    } else if (auto* skin = dynamic_cast<SkinModifier*>(m)) {
        writeSkin(ctx, skin, j);
    } else if (auto* phy = dynamic_cast<PhysiqueModifier*>(m)) {
        writePhysique(ctx, phy, j);
    } else {
        return id; // unknown modifiers are left out of the stacks that hold them
    }
    ctx.lists["modifiers"].push_back(std::move(j));
    ctx.writtenIds.insert("modifier:" + id);
    return id;
}

std::string objectId(WriterContext& ctx, Object* o) {
    bool isNew = false;
    const std::string id = ctx.objectIds.id(o, o->GetClassName(), &isNew);
    // The id is registered before objectJson runs and the record is appended after it, so a base
    // object that needs its own record lands in the list ahead of the stack built on it.
    if (isNew) {
        json j = objectJson(ctx, o);
        j["id"] = id;
        ctx.lists["objects"].push_back(std::move(j));
    }
    return id;
}

json objectRef(WriterContext& ctx, Object* o) {
    // An object written in place carries no "id". This relies on its count being exactly 1, since
    // a second user would have nothing to refer to.
    return ctx.inlined(o) ? objectJson(ctx, o) : json(objectId(ctx, o));
}

} // namespace workbench::writer
