#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "workbench/document/base64.h"
#include "workbench/document/binary_sidecar.h"
#include "workbench/document/json_layout.h"
#include "workbench/document/mesh_json.h"
#include "workbench/document/plugin_references.h"
#include "workbench/document/scene_document.h"
#include "workbench/document/scene_format.h"
#include "workbench/scene/biped_controller.h"
#include "workbench/scene/bitmap_texture.h"
#include "workbench/scene/blend_material.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/derived_object.h"
#include "workbench/scene/helper_object.h"
#include "workbench/scene/light_object.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/physique_modifier.h"
#include "workbench/scene/primitive_object.h"
#include "workbench/scene/shell_material.h"
#include "workbench/scene/skin_modifier.h"
#include "workbench/scene/standard_material.h"

namespace workbench {

using nlohmann::json;

namespace {

template <size_t N> const char* nameOf(const EnumName (&table)[N], int value) {
    for (const EnumName& e : table)
        if (e.value == value)
            return e.name;
    return nullptr;
}

json color(const Color& c) {
    return json::array({number(c.r), number(c.g), number(c.b)});
}
json quat(const Quat& q) {
    return json::array({number(q.x), number(q.y), number(q.z), number(q.w)});
}
json classId(const Class_ID& id) {
    return json::array({id.PartA(), id.PartB()});
}

// A table of ids for one kind of thing, in the order the things are first met.
template <typename T> class IdTable {
public:
    // The id of t, made from `base` when t is new; `isNew` says so.
    std::string id(T* t, const std::string& base, bool* isNew = nullptr) {
        auto it = ids_.find(t);
        if (isNew)
            *isNew = it == ids_.end();
        if (it != ids_.end())
            return it->second;
        std::string id = base.empty() ? "unnamed" : base;
        for (int n = 2; used_.count(id); ++n)
            id = (base.empty() ? "unnamed" : base) + "#" + std::to_string(n);
        used_.insert(id);
        ids_.emplace(t, id);
        return id;
    }

private:
    std::map<T*, std::string> ids_;
    std::set<std::string> used_;
};

class Writer {
public:
    Writer(Scene& scene, const PluginHooks* hooks, SidecarWriter* sidecar)
        : scene_(scene), hooks_(hooks), sidecar_(sidecar) {}

    json write() {
        out_["format"] = kFormatName;
        out_["version"] = kFormatVersion;
        writeTime();
        if (!scene_.bitmapPaths().empty())
            out_["bitmap_paths"] = scene_.bitmapPaths();
        collectNodes(scene_.root());
        countObjectUsers();
        // Everything the scene owns is written, used or not, in the order it was made.
        for (ReferenceTarget* t : scene_.owned()) {
            if (auto* m = dynamic_cast<Mtl*>(t))
                materialId(m);
            else if (auto* tx = dynamic_cast<Texmap*>(t))
                textureId(tx);
            else if (auto* mod = dynamic_cast<Modifier*>(t))
                modifierId(mod);
        }
        for (ReferenceTarget* t : scene_.owned())
            if (auto* o = dynamic_cast<Object*>(t); o && !inlined(o))
                objectId(o);
        json nodes = json::array();
        for (SceneNode* n : order_)
            nodes.push_back(writeNode(n));
        writeRoot();
        for (const char* key : {"textures", "materials", "modifiers", "objects"})
            if (!lists_[key].empty())
                out_[key] = std::move(lists_[key]);
        if (!nodes.empty())
            out_["nodes"] = std::move(nodes);
        if (!scene_.pluginRecords().empty()) {
            json plugins = json::array();
            for (const PluginData& d : scene_.pluginRecords())
                plugins.push_back(pluginJson(d));
            out_["plugins"] = std::move(plugins);
        }
        return std::move(out_);
    }

private:
    void writeTime() {
        const int tpf = scene_.ticksPerFrame();
        const Interval r = scene_.animationRange();
        json t = {{"fps", scene_.frameRate()}};
        auto put = [&](const char* frameKey, const char* tickKey, TimeValue v) {
            if (v % tpf == 0)
                t[frameKey] = v / tpf;
            else
                t[tickKey] = v;
        };
        put("start_frame", "start_tick", r.Start());
        put("end_frame", "end_tick", r.End());
        if (scene_.currentTime() != 0)
            t["current_tick"] = scene_.currentTime();
        out_["time"] = std::move(t);
    }

    // Depth first, so that every parent comes before its children.
    void collectNodes(SceneNode* n) {
        for (SceneNode* child : n->children()) {
            index_[child] = order_.size();
            order_.push_back(child);
            ++nameCount_[child->GetName()];
            collectNodes(child);
        }
    }

    void countObjectUsers() {
        for (SceneNode* n : order_)
            if (Object* o = n->GetObjectRef())
                ++users_[o];
        for (ReferenceTarget* t : scene_.owned())
            if (auto* d = dynamic_cast<DerivedObject*>(t); d && d->GetObjRef())
                ++users_[d->GetObjRef()];
        for (auto& [slot, target] : scene_.root()->pluginReferences())
            if (auto* o = dynamic_cast<Object*>(target))
                users_[o] += 2; // named by id from the root
    }

    // Objects with one user are written where they are used.
    bool inlined(Object* o) const {
        auto it = users_.find(o);
        return it != users_.end() && it->second == 1;
    }

    json nodeRef(INode* n) const {
        auto* sn = dynamic_cast<SceneNode*>(n);
        auto it = sn ? index_.find(sn) : index_.end();
        if (it == index_.end())
            return nullptr;
        if (nameCount_.at(sn->GetName()) == 1)
            return sn->GetName();
        return it->second;
    }

    std::optional<PluginData> pluginDataOf(ReferenceTarget* t) {
        if (hooks_ && hooks_->save)
            if (auto d = hooks_->save(t))
                return d;
        if (auto* p = dynamic_cast<HasPluginData*>(t))
            return p->pluginData();
        return std::nullopt;
    }

    json pluginJson(const PluginData& d) {
        json j = {{"class_id", classId(d.classId)}, {"super_class", d.superClass}};
        if (!d.chunks.empty()) {
            json chunks = json::array();
            for (const PluginChunk& c : d.chunks)
                chunks.push_back({{"id", c.id}, {"data", encodeBase64(c.data)}});
            j["chunks"] = std::move(chunks);
        }
        if (!d.paramBlocks.is_null())
            j["param_blocks"] = d.paramBlocks;
        return j;
    }

    // A plug-in's sub-materials and maps (plugin_references.h).
    PluginReferenceIds referenceIds() {
        return {[this](Mtl* m) { return json(materialId(m)); }, [this](Texmap* t) { return textureRef(t); }};
    }

    std::string textureId(Texmap* t) {
        bool isNew = false;
        const std::string id = textures_.id(t, t->GetName(), &isNew);
        if (!isNew)
            return id;
        json j = {{"id", id}};
        if (auto d = pluginDataOf(t)) {
            j["kind"] = "plugin";
            j["name"] = t->GetName();
            j["plugin"] = pluginJson(*d);
            if (json refs = pluginReferencesToJson(*t, referenceIds()); !refs.empty())
                j["references"] = std::move(refs);
        } else if (auto* bm = dynamic_cast<BitmapTexture*>(t)) {
            j["kind"] = "bitmap";
            j["name"] = bm->GetName();
            j["file"] = bm->fileName();
            j["alpha_source"] = nameOf(kAlphaSources, bm->GetAlphaSource())
                                    ? nameOf(kAlphaSources, bm->GetAlphaSource())
                                    : "file";
            const UVGenerator& g = bm->uvGen();
            json flags = json::array();
            for (const EnumName& f : kTilingFlags)
                if (g.tiling & f.value)
                    flags.push_back(f.name);
            j["uv"] = {{"offset", json::array({number(g.uOffset), number(g.vOffset)})},
                       {"tiling", json::array({number(g.uTiling), number(g.vTiling)})},
                       {"angle", point(Point3(g.uAngle, g.vAngle, g.wAngle))},
                       {"tiling_flags", std::move(flags)},
                       {"map_channel", g.mapChannel}};
        } else {
            return id; // a kind of map the document cannot hold; slots that use it stay empty
        }
        lists_["textures"].push_back(std::move(j));
        writtenIds_.insert("texture:" + id);
        return id;
    }

    json textureRef(Texmap* t) {
        if (!t)
            return nullptr;
        const std::string id = textureId(t);
        return writtenIds_.count("texture:" + id) ? json(id) : json(nullptr);
    }

    json materialRef(Mtl* m) {
        if (!m)
            return nullptr;
        return materialId(m);
    }

    std::string materialId(Mtl* m) {
        bool isNew = false;
        const std::string id = materials_.id(m, m->GetName(), &isNew);
        if (!isNew)
            return id;
        json j = {{"id", id}, {"name", m->GetName()}};
        const size_t at = lists_["materials"].size();
        lists_["materials"].push_back(nullptr); // keeps creation order when sub-materials are new too
        if (auto d = pluginDataOf(m)) {
            j["kind"] = "plugin";
            j["plugin"] = pluginJson(*d);
            if (json refs = pluginReferencesToJson(*m, referenceIds()); !refs.empty())
                j["references"] = std::move(refs);
        } else if (auto* s = dynamic_cast<StandardMaterial*>(m)) {
            j["kind"] = "standard";
            j["ambient"] = color(s->ambient);
            j["diffuse"] = color(s->diffuse);
            j["specular"] = color(s->specular);
            j["shininess"] = number(s->shininess);
            j["shininess_strength"] = number(s->shininessStrength);
            j["self_illumination"] = number(s->selfIllum);
            if (s->selfIllumColorOn)
                j["self_illumination_color"] = color(s->selfIllumColor);
            j["opacity"] = number(s->opacity);
            j["two_sided"] = s->twoSided;
            json maps = json::object();
            for (int i = 0; i < NTEXMAPS; ++i) {
                const auto& slot = s->slots()[static_cast<size_t>(i)];
                json ref = textureRef(slot.map);
                if (ref.is_null())
                    continue;
                json sj = {{"texture", ref}};
                if (slot.amount != 1.0f)
                    sj["amount"] = number(slot.amount);
                if (!slot.enabled)
                    sj["enabled"] = false;
                maps[kMapSlots[i]] = std::move(sj);
            }
            if (!maps.empty())
                j["maps"] = std::move(maps);
        } else if (m->ClassID() == MULTI_CLASS_ID) {
            j["kind"] = "multi";
            json subs = json::array();
            for (int i = 0; i < m->NumSubMtls(); ++i)
                subs.push_back(materialRef(m->GetSubMtl(i)));
            j["materials"] = std::move(subs);
        } else if (auto* b = dynamic_cast<BlendMaterial*>(m)) {
            j["kind"] = "blend";
            j["materials"] = json::array({materialRef(b->GetSubMtl(0)), materialRef(b->GetSubMtl(1))});
            if (json mask = textureRef(b->GetSubTexmap(0)); !mask.is_null())
                j["mask"] = mask;
            j["mix"] = number(b->GetMixAmount());
        } else if (m->ClassID() == BAKE_SHELL_CLASS_ID) {
            j["kind"] = "shell";
            j["materials"] = json::array({materialRef(m->GetSubMtl(0)), materialRef(m->GetSubMtl(1))});
        } else {
            // A material kind the document cannot hold is written as a plain standard material
            // with its colours, so that nodes keep a material.
            j["kind"] = "standard";
            j["diffuse"] = color(m->GetDiffuse());
        }
        lists_["materials"][at] = std::move(j);
        return id;
    }

    std::string modifierId(Modifier* m) {
        bool isNew = false;
        const std::string id = modifiers_.id(m, m->GetClassName(), &isNew);
        if (!isNew)
            return id;
        json j = {{"id", id}};
        if (auto d = pluginDataOf(m)) {
            j["kind"] = "plugin";
            j["plugin"] = pluginJson(*d);
        } else if (auto* skin = dynamic_cast<SkinModifier*>(m)) {
            j["kind"] = "skin";
            json bones = json::array();
            for (INode* b : skin->bones())
                bones.push_back(nodeRef(b));
            j["bones"] = std::move(bones);
            json weights = json::array();
            for (const auto& list : skin->weights()) {
                json v = json::array();
                for (const SkinInfluence& in : list)
                    v.push_back(json::array({in.bone, number(in.weight)}));
                weights.push_back(std::move(v));
            }
            j["weights"] = std::move(weights);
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
        } else if (auto* phy = dynamic_cast<PhysiqueModifier*>(m)) {
            j["kind"] = "physique";
            json verts = json::array();
            for (const PhysiqueVertex& v : phy->vertices()) {
                json vj;
                if (const char* name = nameOf(kPhysiqueTypes, v.type))
                    vj["type"] = name;
                else
                    vj["type"] = v.type;
                influences(v.influences, vj);
                if (!v.floating.empty())
                    influences(v.floating, vj["floating"]);
                verts.push_back(std::move(vj));
            }
            j["vertices"] = std::move(verts);
        } else {
            return id; // unknown modifiers are left out of the stacks that hold them
        }
        lists_["modifiers"].push_back(std::move(j));
        writtenIds_.insert("modifier:" + id);
        return id;
    }

    void influences(const std::vector<PhysiqueInfluence>& list, json& out) {
        json nodes = json::array(), weights = json::array();
        for (const PhysiqueInfluence& in : list) {
            // An influence without a node moves nothing and has no name to be written under.
            if (!in.node)
                continue;
            nodes.push_back(nodeRef(in.node));
            weights.push_back(number(in.weight));
        }
        out["nodes"] = std::move(nodes);
        out["weights"] = std::move(weights);
    }

    std::string objectId(Object* o) {
        bool isNew = false;
        const std::string id = objects_.id(o, o->GetClassName(), &isNew);
        if (isNew) {
            json j = objectJson(o);
            j["id"] = id;
            lists_["objects"].push_back(std::move(j));
        }
        return id;
    }

    json objectRef(Object* o) { return inlined(o) ? objectJson(o) : json(objectId(o)); }

    json objectJson(Object* o) {
        json j;
        if (auto d = pluginDataOf(o)) {
            j["kind"] = "plugin";
            j["plugin"] = pluginJson(*d);
        } else if (auto* d2 = dynamic_cast<DerivedObject*>(o)) {
            j["kind"] = "modified";
            j["base"] = d2->GetObjRef() ? objectRef(d2->GetObjRef()) : json(nullptr);
            json mods = json::array();
            for (Modifier* m : d2->modifiers())
                if (m && writtenIds_.count("modifier:" + modifierId(m)))
                    mods.push_back(modifierId(m));
            j["modifiers"] = std::move(mods);
        } else if (auto* tri = dynamic_cast<TriObject*>(o)) {
            j["kind"] = "mesh";
            writeMesh(tri->GetMesh(), j, sidecar_);
        } else if (auto* prim = dynamic_cast<PrimitiveObject*>(o)) {
            j["kind"] = "primitive";
            writeMesh(prim->shape, j, sidecar_);
        } else if (auto* cam = dynamic_cast<GenCamera*>(o)) {
            CameraState s;
            Interval valid;
            cam->EvalCameraState(0, valid, &s);
            j = {{"kind", "camera"},
                 {"fov", number(s.fov)},
                 {"orthographic", s.isOrtho},
                 {"target_distance", number(s.tdist)},
                 {"manual_clip", s.manualClip},
                 {"near", number(s.hither)},
                 {"far", number(s.yon)},
                 {"targeted", cam->IsTargeted()}};
        } else if (auto* light = dynamic_cast<GenLight*>(o)) {
            LightState s;
            Interval valid;
            light->EvalLightState(0, valid, &s);
            j = {{"kind", "light"},
                 {"type", nameOf(kLightTypes, s.type) ? nameOf(kLightTypes, s.type) : "omni"},
                 {"color", color(s.color)},
                 {"multiplier", number(s.intens)},
                 {"hotspot", number(s.hotsize)},
                 {"falloff", number(s.fallsize)},
                 {"on", s.on},
                 {"shadow", s.shadow},
                 {"targeted", light->IsTargeted()}};
            if (s.useAtten)
                j["attenuation"] = {{"start", number(s.attenStart)}, {"end", number(s.attenEnd)}};
        } else if (o->ClassID() == TARGET_CLASS_ID) {
            j["kind"] = "target";
        } else {
            j = {{"kind", "helper"},
                 {"class_id", classId(o->ClassID())},
                 {"super_class", o->SuperClassID()},
                 {"class_name", o->GetClassName()}};
        }
        return j;
    }

    template <typename V, typename F> json keys(const std::vector<Key<V>>& list, F value) {
        json out = json::array();
        for (const auto& k : list)
            out.push_back({{"tick", k.time}, {"value", value(k.value)}});
        return out;
    }

    json writeNode(SceneNode* n) {
        json j = {{"name", n->GetName()}};
        if (n->parent() && !n->parent()->IsRootNode())
            j["parent"] = index_.at(n->parent());
        if (auto* k = dynamic_cast<KeyframeController*>(n->GetTMController())) {
            if (auto* biped = dynamic_cast<BipedController*>(k))
                j["controller"] = kControllerKinds[static_cast<int>(biped->part()) + 1].name;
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
        const ScaleValue os = n->GetObjOffsetScale();
        if (n->GetObjOffsetPos() != Point3() || !(n->GetObjOffsetRot() == Quat()) ||
            os.s != Point3(1.0f, 1.0f, 1.0f) || !(os.q == Quat()))
            j["offset"] = {{"position", point(n->GetObjOffsetPos())},
                           {"rotation", quat(n->GetObjOffsetRot())},
                           {"scale", point(os.s)},
                           {"scale_axis", quat(os.q)}};
        if (Object* o = n->GetObjectRef())
            j["object"] = objectRef(o);
        if (Mtl* m = n->GetMtl())
            j["material"] = materialId(m);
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
            j["target"] = nodeRef(t);
        if (!n->userProperties().buffer().empty())
            j["user_properties"] = n->userProperties().buffer();
        return j;
    }

    void writeRoot() {
        SceneNode* root = scene_.root();
        json r = json::object();
        if (!root->userProperties().buffer().empty())
            r["user_properties"] = root->userProperties().buffer();
        json refs = json::array();
        for (auto& [slot, target] : root->pluginReferences()) {
            if (auto* m = dynamic_cast<Mtl*>(target))
                refs.push_back({{"slot", slot}, {"material", materialId(m)}});
            else if (auto* t = dynamic_cast<Texmap*>(target); t && !textureRef(t).is_null())
                refs.push_back({{"slot", slot}, {"texture", textureId(t)}});
            else if (auto* o = dynamic_cast<Object*>(target))
                refs.push_back({{"slot", slot}, {"object", objectId(o)}});
        }
        if (!refs.empty())
            r["references"] = std::move(refs);
        if (!r.empty())
            out_["root"] = std::move(r);
    }

    Scene& scene_;
    const PluginHooks* hooks_;
    SidecarWriter* sidecar_;
    json out_ = json::object();
    std::map<std::string, json> lists_{{"textures", json::array()},
                                       {"materials", json::array()},
                                       {"modifiers", json::array()},
                                       {"objects", json::array()}};
    // Textures and modifiers that made it into their lists (kinds the format cannot hold do not).
    std::set<std::string> writtenIds_;
    std::vector<SceneNode*> order_;
    std::map<SceneNode*, size_t> index_;
    std::map<std::string, int> nameCount_;
    std::map<Object*, int> users_;
    IdTable<Texmap> textures_;
    IdTable<Mtl> materials_;
    IdTable<Modifier> modifiers_;
    IdTable<Object> objects_;
};

} // namespace

json writeScene(Scene& scene, const PluginHooks* hooks, SidecarWriter* sidecar) {
    return Writer(scene, hooks, sidecar).write();
}

void saveScene(Scene& scene, const std::string& path, const PluginHooks* hooks) {
    SidecarWriter sidecar(binaryFileFor(path));
    std::string text;
    try {
        text = layoutJson(writeScene(scene, hooks, &sidecar));
    } catch (const DocumentError& e) {
        if (!e.file().empty())
            throw;
        throw DocumentError(path, e.path(), e.reason());
    }
    // The binary file goes in place first: the document that refers to it follows.
    sidecar.commit();
    const std::string temp = temporaryFileFor(path);
    bool written = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        written = static_cast<bool>(out);
    }
    replaceWithTemporary(temp, path, written, "file");
}

} // namespace workbench
