#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "workbench/document/base64.h"
#include "workbench/document/json_cursor.h"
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

namespace fs = std::filesystem;

namespace workbench {

using nlohmann::json;

namespace {

class Reader {
public:
    Reader(const json& doc, const std::string& file, const PluginHooks* hooks)
        : root_(doc, file), hooks_(hooks), scene_(std::make_unique<Scene>()) {}

    std::unique_ptr<Scene> read() {
        root_.allowOnly({"format", "version", "time", "bitmap_paths", "textures", "materials", "modifiers",
                         "objects", "nodes", "root", "plugins"});
        if (root_["format"].string() != kFormatName)
            root_["format"].fail(std::string("expected \"") + kFormatName + "\"");
        root_["version"].integer(kFormatVersion, kFormatVersion);
        scene_->setDocumentFolder(fs::path(root_.file()).parent_path().string());
        if (root_.has("time"))
            readTime(root_["time"]);
        if (root_.has("bitmap_paths")) {
            const Cursor paths = root_["bitmap_paths"];
            std::vector<std::string> list;
            for (size_t i = 0; i < paths.size(); ++i)
                list.push_back(paths[i].string());
            scene_->setBitmapPaths(std::move(list));
        }
        forEach("textures", [&](const Cursor& c) { createTexture(c); });
        forEach("textures", [&](const Cursor& c) { linkPluginTexture(c); });
        forEach("materials", [&](const Cursor& c) { createMaterial(c); });
        forEach("materials", [&](const Cursor& c) { linkMaterial(c); });
        checkMaterialCycles();
        forEach("nodes", [&](const Cursor& c) { createNode(c); });
        forEach("modifiers", [&](const Cursor& c) { createModifier(c); });
        forEach("objects",
                [&](const Cursor& c) { objects_.emplace(uniqueId(c, objects_), createObject(c)); });
        forEach("objects", [&](const Cursor& c) { linkObject(c, objects_.at(c["id"].string())); });
        checkObjectCycles();
        forEachIndexed("nodes", [&](const Cursor& c, size_t i) { fillNode(c, nodes_[i]); });
        if (root_.has("root"))
            readRoot(root_["root"]);
        forEach("plugins", [&](const Cursor& c) { scene_->pluginRecords().push_back(readPluginData(c)); });
        return std::move(scene_);
    }

private:
    void forEach(const char* key, const std::function<void(const Cursor&)>& fn) {
        forEachIndexed(key, [&](const Cursor& c, size_t) { fn(c); });
    }
    void forEachIndexed(const char* key, const std::function<void(const Cursor&, size_t)>& fn) {
        if (!root_.has(key))
            return;
        const Cursor list = root_[key];
        for (size_t i = 0; i < list.size(); ++i)
            fn(list[i], i);
    }

    template <typename Map> std::string uniqueId(const Cursor& c, const Map& existing) {
        const std::string id = c["id"].string();
        if (id.empty())
            c["id"].fail("an id must not be empty");
        if (existing.count(id))
            c["id"].fail("id \"" + id + "\" is used twice");
        return id;
    }

    template <typename T>
    T* lookup(const Cursor& c, const std::map<std::string, T*>& table, const char* what) {
        const std::string id = c.string();
        auto it = table.find(id);
        if (it == table.end())
            c.fail(std::string("no ") + what + " with id \"" + id + "\"");
        return it->second;
    }

    TimeValue time(const Cursor& c, const char* tickKey, const char* frameKey) {
        const bool ticks = c.has(tickKey), frames = c.has(frameKey);
        if (ticks == frames)
            c.fail(std::string("give either \"") + tickKey + "\" or \"" + frameKey + "\"");
        if (ticks)
            return static_cast<TimeValue>(c[tickKey].integer(kMinTick, kMaxTick));
        const double tick = std::round(c[frameKey].real() * double(scene_->ticksPerFrame()));
        if (tick < kMinTick || tick > kMaxTick)
            c[frameKey].fail("frame out of the time range");
        return static_cast<TimeValue>(tick);
    }

    void readTime(const Cursor& c) {
        c.allowOnly({"fps", "start_tick", "end_tick", "start_frame", "end_frame", "current_tick"});
        if (c.has("fps"))
            scene_->setFrameRate(static_cast<int>(c["fps"].integer(1, TIME_TICKSPERSEC)));
        const TimeValue start = time(c, "start_tick", "start_frame");
        const TimeValue end = time(c, "end_tick", "end_frame");
        if (end < start)
            c.fail("the animation range ends before it starts");
        scene_->setAnimationRange(Interval(start, end));
        if (c.has("current_tick"))
            scene_->setCurrentTime(static_cast<TimeValue>(c["current_tick"].integer(kMinTick, kMaxTick)));
    }

    Class_ID classId(const Cursor& c) {
        c.expectSize(2);
        return Class_ID(static_cast<ULONG>(c[size_t(0)].integer(0, 0xFFFFFFFFLL)),
                        static_cast<ULONG>(c[size_t(1)].integer(0, 0xFFFFFFFFLL)));
    }

    PluginData readPluginData(const Cursor& c) {
        c.allowOnly({"class_id", "super_class", "chunks", "param_blocks"});
        PluginData d;
        d.classId = classId(c["class_id"]);
        d.superClass = static_cast<SClass_ID>(c["super_class"].integer(0, 0xFFFFFFFFLL));
        if (c.has("chunks")) {
            const Cursor chunks = c["chunks"];
            for (size_t i = 0; i < chunks.size(); ++i) {
                const Cursor ch = chunks[i];
                ch.allowOnly({"id", "data"});
                PluginChunk chunk;
                chunk.id = static_cast<unsigned>(ch["id"].integer(0, 0xFFFFFFFFLL));
                auto bytes = decodeBase64(ch["data"].string());
                if (!bytes)
                    ch["data"].fail("not base64 text");
                chunk.data = std::move(*bytes);
                d.chunks.push_back(std::move(chunk));
            }
        }
        if (c.has("param_blocks"))
            d.paramBlocks = c["param_blocks"].json();
        return d;
    }

    // A plug-in's live object (or a placeholder) of the kind `T` for the data at c.
    template <typename T, typename Placeholder> T* pluginObject(const Cursor& c) {
        PluginData data = readPluginData(c["plugin"]);
        if (hooks_ && hooks_->create) {
            std::unique_ptr<ReferenceTarget> made;
            try {
                made = hooks_->create(*scene_, data);
            } catch (const DocumentError& e) {
                if (!e.file().empty())
                    throw;
                throw DocumentError(c.file(), c["plugin"].path() + e.path(), e.reason());
            }
            if (made) {
                T* typed = dynamic_cast<T*>(made.get());
                if (!typed)
                    c["plugin"].fail("the plug-in made an object of another kind than this place holds");
                scene_->adopt(std::move(made));
                return typed;
            }
        }
        return scene_->add<Placeholder>(std::move(data));
    }

    // Textures
    void createTexture(const Cursor& c) {
        const std::string id = uniqueId(c, textures_);
        const std::string kind = c["kind"].string();
        if (kind == "plugin") {
            c.allowOnly({"id", "kind", "name", "plugin", "references"});
            Texmap* t = pluginObject<Texmap, PluginTexmap>(c);
            t->SetName(c.string("name", t->GetName()));
            textures_[id] = t;
            return;
        }
        if (kind != "bitmap")
            c["kind"].fail("unknown texture kind \"" + kind + "\" (bitmap, plugin)");
        c.allowOnly({"id", "kind", "name", "file", "alpha_source", "uv"});
        auto* bm = scene_->add<BitmapTexture>(c["file"].string(), c.string("name", id));
        if (c.has("alpha_source"))
            bm->setAlphaSource(enumValue(c["alpha_source"], kAlphaSources));
        if (c.has("uv")) {
            const Cursor uv = c["uv"];
            uv.allowOnly({"offset", "tiling", "angle", "tiling_flags", "map_channel"});
            UVGenerator& g = bm->uvGen();
            if (uv.has("offset")) {
                uv["offset"].expectSize(2);
                g.uOffset = uv["offset"][size_t(0)].real();
                g.vOffset = uv["offset"][size_t(1)].real();
            }
            if (uv.has("tiling")) {
                uv["tiling"].expectSize(2);
                g.uTiling = uv["tiling"][size_t(0)].real();
                g.vTiling = uv["tiling"][size_t(1)].real();
            }
            if (uv.has("angle")) {
                const Point3 a = uv["angle"].point3();
                g.uAngle = a.x;
                g.vAngle = a.y;
                g.wAngle = a.z;
            }
            if (uv.has("tiling_flags")) {
                const Cursor flags = uv["tiling_flags"];
                g.tiling = 0;
                for (size_t i = 0; i < flags.size(); ++i)
                    g.tiling |= enumValue(flags[i], kTilingFlags);
            }
            if (uv.has("map_channel"))
                g.mapChannel = static_cast<int>(uv["map_channel"].integer(1, MAX_MESHMAPS - 1));
        }
        textures_[id] = bm;
    }

    // Materials: made in a first pass so that they may refer to each other in any order.
    void createMaterial(const Cursor& c) {
        const std::string id = uniqueId(c, materials_);
        const std::string kind = c["kind"].string();
        const std::string name = c.has("name") ? c["name"].string() : id;
        Mtl* m = nullptr;
        if (kind == "standard")
            m = scene_->add<StandardMaterial>(name);
        else if (kind == "multi")
            m = scene_->add<MultiMaterial>(name);
        else if (kind == "blend")
            m = scene_->add<BlendMaterial>(name);
        else if (kind == "shell")
            m = scene_->add<ShellMaterial>(name);
        else if (kind == "plugin") {
            c.allowOnly({"id", "kind", "name", "plugin", "references"});
            m = pluginObject<Mtl, PluginMaterial>(c);
            if (c.has("name"))
                m->SetName(name);
        } else
            c["kind"].fail("unknown material kind \"" + kind + "\" (standard, multi, blend, shell, plugin)");
        materials_[id] = m;
    }

    Mtl* materialOrNull(const Cursor& c) { return c.isNull() ? nullptr : lookup(c, materials_, "material"); }
    Texmap* textureOrNull(const Cursor& c) { return c.isNull() ? nullptr : lookup(c, textures_, "texture"); }

    // A plug-in's sub-materials and maps (plugin_references.h).
    PluginReferenceTargets referenceTargets() {
        return {[this](const Cursor& id) { return lookup(id, materials_, "material"); },
                [this](const Cursor& id) { return lookup(id, textures_, "texture"); }};
    }
    void linkPluginTexture(const Cursor& c) {
        Texmap* t = textures_.at(c["id"].string());
        if (c["kind"].string() == "plugin" && c.has("references"))
            linkPluginReferences(c["references"], *t, referenceTargets());
        checkTextureCycle(c, t);
    }

    void linkMaterial(const Cursor& c) {
        Mtl* m = materials_.at(c["id"].string());
        const std::string kind = c["kind"].string();
        if (kind == "plugin" && c.has("references"))
            linkPluginReferences(c["references"], *m, referenceTargets());
        if (kind == "standard") {
            c.allowOnly({"id", "kind", "name", "ambient", "diffuse", "specular", "shininess",
                         "shininess_strength", "self_illumination", "self_illumination_color", "opacity",
                         "two_sided", "maps"});
            auto* s = static_cast<StandardMaterial*>(m);
            if (c.has("ambient"))
                s->ambient = c["ambient"].color();
            if (c.has("diffuse"))
                s->diffuse = c["diffuse"].color();
            if (c.has("specular"))
                s->specular = c["specular"].color();
            if (c.has("shininess"))
                s->shininess = c["shininess"].real(0.0, 1.0);
            if (c.has("shininess_strength"))
                s->shininessStrength = c["shininess_strength"].real(0.0, 10.0);
            if (c.has("self_illumination"))
                s->selfIllum = c["self_illumination"].real(0.0, 1.0);
            if (c.has("self_illumination_color") && !c["self_illumination_color"].isNull()) {
                s->selfIllumColorOn = true;
                s->selfIllumColor = c["self_illumination_color"].color();
            }
            if (c.has("opacity"))
                s->opacity = c["opacity"].real(0.0, 1.0);
            s->twoSided = c.boolean("two_sided", false);
            if (c.has("maps")) {
                const Cursor maps = c["maps"];
                maps.expectObject();
                for (auto it = maps.json().begin(); it != maps.json().end(); ++it) {
                    const Cursor slot = maps[it.key().c_str()];
                    const int index = slotIndex(slot, it.key());
                    slot.allowOnly({"texture", "amount", "enabled"});
                    s->setTexmap(index, lookup(slot["texture"], textures_, "texture"),
                                 slot.real("amount", 1.0f), slot.boolean("enabled", true));
                }
            }
        } else if (kind == "multi") {
            c.allowOnly({"id", "kind", "name", "materials"});
            auto* mm = static_cast<MultiMaterial*>(m);
            const Cursor subs = c["materials"];
            mm->setNumSubMtls(static_cast<int>(subs.size()));
            for (size_t i = 0; i < subs.size(); ++i)
                mm->setSubMtl(static_cast<int>(i), materialOrNull(subs[i]));
        } else if (kind == "blend") {
            c.allowOnly({"id", "kind", "name", "materials", "mask", "mix"});
            auto* b = static_cast<BlendMaterial*>(m);
            const Cursor subs = c["materials"];
            subs.expectSize(2);
            b->setSubMtl(0, materialOrNull(subs[size_t(0)]));
            b->setSubMtl(1, materialOrNull(subs[size_t(1)]));
            if (c.has("mask"))
                b->setMask(textureOrNull(c["mask"]));
            if (c.has("mix"))
                b->setMixAmount(c["mix"].real(0.0, 1.0));
        } else if (kind == "shell") {
            c.allowOnly({"id", "kind", "name", "materials"});
            auto* sh = static_cast<ShellMaterial*>(m);
            const Cursor subs = c["materials"];
            subs.expectSize(2);
            sh->setSubMtl(0, materialOrNull(subs[size_t(0)]));
            sh->setSubMtl(1, materialOrNull(subs[size_t(1)]));
        }
    }

    int slotIndex(const Cursor& slot, const std::string& key) {
        for (int i = 0; i < NTEXMAPS; ++i)
            if (key == kMapSlots[i])
                return i;
        slot.fail("unknown texture slot \"" + key + "\"");
    }

    // A material that holds itself through its sub-materials would send every reader round forever.
    void checkMaterialCycles() {
        std::map<Mtl*, int> state; // 1 visiting, 2 done
        std::function<bool(Mtl*)> cyclic = [&](Mtl* m) {
            int& s = state[m];
            if (s == 1)
                return true;
            if (s == 2)
                return false;
            s = 1;
            for (int i = 0; i < m->NumSubMtls(); ++i)
                if (Mtl* sub = m->GetSubMtl(i); sub && cyclic(sub))
                    return true;
            state[m] = 2;
            return false;
        };
        forEach("materials", [&](const Cursor& c) {
            if (cyclic(materials_.at(c["id"].string())))
                c.fail("material contains itself through its sub-materials");
        });
    }

    // Nodes: made in a first pass (names, parents) so that anything may refer to any node.
    void createNode(const Cursor& c) {
        const std::string name = c["name"].string();
        SceneNode* parent = nullptr;
        if (c.has("parent") && !c["parent"].isNull()) {
            const Cursor p = c["parent"];
            parent = nodes_.at(static_cast<size_t>(p.index(nodes_.size())));
        }
        nodes_.push_back(scene_->createNode(name, parent));
        byName_.emplace(name, nodes_.back());
    }

    SceneNode* nodeRef(const Cursor& c) {
        if (c.isNumber())
            return nodes_.at(static_cast<size_t>(c.index(nodes_.size())));
        const std::string name = c.string();
        auto range = byName_.equal_range(name);
        if (range.first == range.second)
            c.fail("no node named \"" + name + "\"");
        if (std::next(range.first) != range.second)
            c.fail("several nodes are named \"" + name + "\": refer to the node by its index");
        return range.first->second;
    }

    SceneNode* nodeRefOrNull(const Cursor& c) { return c.isNull() ? nullptr : nodeRef(c); }

    void createModifier(const Cursor& c) {
        const std::string id = uniqueId(c, modifiers_);
        const std::string kind = c["kind"].string();
        if (kind == "skin") {
            c.allowOnly({"id", "kind", "bones", "weights", "bind"});
            auto* skin = scene_->add<SkinModifier>();
            const Cursor bones = c["bones"];
            std::vector<INode*> list;
            for (size_t i = 0; i < bones.size(); ++i)
                list.push_back(nodeRefOrNull(bones[i]));
            const Cursor weights = c["weights"];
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
            const size_t boneCount = list.size();
            skin->setBones(std::move(list));
            skin->setWeights(std::move(perVertex));
            if (c.has("bind")) {
                const Cursor binds = c["bind"];
                binds.expectSize(boneCount);
                for (size_t b = 0; b < boneCount; ++b) {
                    const Cursor rows = binds[b];
                    if (rows.isNull())
                        continue;
                    rows.expectSize(4);
                    skin->setBindTransform(static_cast<int>(b),
                                           Matrix3(rows[size_t(0)].point3(), rows[size_t(1)].point3(),
                                                   rows[size_t(2)].point3(), rows[size_t(3)].point3()));
                }
            }
            modifiers_[id] = skin;
        } else if (kind == "physique") {
            c.allowOnly({"id", "kind", "vertices"});
            auto* phy = scene_->add<PhysiqueModifier>();
            const Cursor verts = c["vertices"];
            std::vector<PhysiqueVertex> list(verts.size());
            for (size_t v = 0; v < verts.size(); ++v) {
                const Cursor vc = verts[v];
                vc.allowOnly({"type", "nodes", "weights", "floating"});
                list[v].type = vc["type"].isString() ? enumValue(vc["type"], kPhysiqueTypes)
                                                     : static_cast<int>(vc["type"].integer(0, 255));
                list[v].influences = influences(vc);
                if (vc.has("floating")) {
                    vc["floating"].allowOnly({"nodes", "weights"});
                    list[v].floating = influences(vc["floating"]);
                }
            }
            phy->setVertices(std::move(list));
            modifiers_[id] = phy;
        } else if (kind == "plugin") {
            c.allowOnly({"id", "kind", "plugin"});
            modifiers_[id] = pluginObject<Modifier, PluginPlaceholder<Modifier>>(c);
        } else {
            c["kind"].fail("unknown modifier kind \"" + kind + "\" (skin, physique, plugin)");
        }
    }

    std::vector<PhysiqueInfluence> influences(const Cursor& c) {
        const Cursor nodes = c["nodes"];
        const Cursor weights = c["weights"];
        if (weights.size() != nodes.size())
            weights.fail("expected one weight per node (" + std::to_string(nodes.size()) + "), found " +
                         std::to_string(weights.size()));
        std::vector<PhysiqueInfluence> out;
        for (size_t i = 0; i < nodes.size(); ++i)
            out.push_back({nodeRef(nodes[i]), weights[i].real(0.0, kMaxWeight)});
        return out;
    }

    // Objects
    Object* createObject(const Cursor& c) {
        const std::string kind = c["kind"].string();
        if (kind == "mesh") {
            c.allowOnly({"id", "kind", "vertices", "faces", "maps", "normals"});
            auto* m = scene_->add<MeshObject>();
            readMesh(c, m->GetMesh());
            return m;
        }
        if (kind == "primitive") {
            c.allowOnly({"id", "kind", "vertices", "faces", "maps", "normals"});
            auto* p = scene_->add<PrimitiveObject>();
            readMesh(c, p->shape);
            return p;
        }
        if (kind == "camera") {
            c.allowOnly({"id", "kind", "fov", "orthographic", "target_distance", "manual_clip", "near", "far",
                         "targeted"});
            CameraState s;
            s.fov = c.has("fov") ? c["fov"].real(1e-4, 3.14159) : s.fov;
            s.isOrtho = c.boolean("orthographic", false);
            s.tdist = c.real("target_distance", s.tdist);
            s.manualClip = c.boolean("manual_clip", false);
            s.hither = c.real("near", s.hither);
            s.yon = c.real("far", s.yon);
            return scene_->add<CameraObject>(s, c.boolean("targeted", false));
        }
        if (kind == "light") {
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
                s.useAtten = true;
                s.attenStart = a["start"].real();
                s.attenEnd = a["end"].real();
            }
            return scene_->add<LightObject>(s, c.boolean("targeted", false));
        }
        if (kind == "target") {
            c.allowOnly({"id", "kind"});
            return scene_->add<TargetObject>();
        }
        if (kind == "helper") {
            c.allowOnly({"id", "kind", "class_id", "super_class", "class_name"});
            if (!c.has("class_id"))
                return scene_->add<HelperObject>();
            const Class_ID cls = classId(c["class_id"]);
            const auto superClass = static_cast<SClass_ID>(c["super_class"].integer(0, 0xFFFFFFFFLL));
            return scene_->add<HelperObject>(cls, superClass, c.string("class_name", "Helper"));
        }
        if (kind == "modified") {
            c.allowOnly({"id", "kind", "base", "modifiers"});
            return scene_->add<DerivedObject>();
        }
        if (kind == "plugin") {
            c.allowOnly({"id", "kind", "plugin"});
            return pluginObject<Object, PluginObject>(c);
        }
        c["kind"].fail("unknown object kind \"" + kind +
                       "\" (mesh, primitive, camera, light, target, helper, modified, plugin)");
    }

    // Second pass: modifier stacks may name objects defined after them.
    void linkObject(const Cursor& c, Object* obj) {
        if (c["kind"].string() != "modified")
            return;
        auto* d = static_cast<DerivedObject*>(obj);
        const Cursor base = c["base"];
        Object* baseObject = base.json().is_object() ? inlineObject(base) : lookup(base, objects_, "object");
        if (baseObject == d)
            base.fail("a modified object cannot be its own base");
        d->setBase(baseObject);
        const Cursor mods = c["modifiers"];
        std::set<Modifier*> seen;
        for (size_t i = 0; i < mods.size(); ++i) {
            Modifier* m = lookup(mods[i], modifiers_, "modifier");
            if (!seen.insert(m).second)
                mods[i].fail("modifier given twice in one stack");
            d->addModifier(m);
        }
    }

    Object* inlineObject(const Cursor& c) {
        if (c.has("id"))
            c["id"].fail("an object written in place has no id");
        Object* o = createObject(c);
        linkObject(c, o);
        return o;
    }

    void checkObjectCycles() {
        forEach("objects", [&](const Cursor& c) {
            std::set<Object*> seen;
            Object* o = objects_.at(c["id"].string());
            while (o && o->SuperClassID() == GEN_DERIVOB_CLASS_ID) {
                if (!seen.insert(o).second)
                    c.fail("modified object is its own base through other objects");
                o = static_cast<IDerivedObject*>(o)->GetObjRef();
            }
        });
    }

    template <typename V>
    void readKeys(const Cursor& list, const std::function<V(const Cursor&)>& value,
                  const std::function<void(TimeValue, const V&)>& add) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Cursor k = list[i];
            k.allowOnly({"tick", "frame", "value"});
            add(time(k, "tick", "frame"), value(k["value"]));
        }
    }

    void fillNode(const Cursor& c, SceneNode* node) {
        c.allowOnly({"name", "parent", "object", "material", "controller", "position", "rotation", "scale",
                     "keys", "offset", "hidden", "selected", "cast_shadows", "receive_shadows", "unlit",
                     "target", "user_properties"});
        if (c.has("controller")) {
            const int kind = enumValue(c["controller"], kControllerKinds);
            if (kind != 0)
                node->setController(scene_->add<BipedController>(static_cast<BipedPart>(kind - 1)));
        }
        KeyframeController* k = Scene::keyframes(node);
        k->setConstant(c.has("position") ? c["position"].point3() : Point3(),
                       c.has("rotation") ? c["rotation"].quat() : Quat(),
                       c.has("scale") ? c["scale"].point3() : Point3(1.0f, 1.0f, 1.0f));
        if (c.has("keys")) {
            const Cursor keys = c["keys"];
            keys.allowOnly({"position", "rotation", "scale"});
            if (keys.has("position"))
                readKeys<Point3>(
                    keys["position"], [](const Cursor& v) { return v.point3(); },
                    [&](TimeValue t, const Point3& p) { k->addPositionKey(t, p); });
            if (keys.has("rotation"))
                readKeys<Quat>(
                    keys["rotation"], [](const Cursor& v) { return v.quat(); },
                    [&](TimeValue t, const Quat& q) { k->addRotationKey(t, q); });
            if (keys.has("scale"))
                readKeys<Point3>(
                    keys["scale"], [](const Cursor& v) { return v.point3(); },
                    [&](TimeValue t, const Point3& s) { k->addScaleKey(t, s); });
        }
        if (c.has("offset")) {
            const Cursor o = c["offset"];
            o.allowOnly({"position", "rotation", "scale", "scale_axis"});
            node->setObjectOffset(o.has("position") ? o["position"].point3() : Point3(),
                                  o.has("rotation") ? o["rotation"].quat() : Quat(),
                                  ScaleValue(o.has("scale") ? o["scale"].point3() : Point3(1.0f, 1.0f, 1.0f),
                                             o.has("scale_axis") ? o["scale_axis"].quat() : Quat()));
        }
        if (c.has("object") && !c["object"].isNull()) {
            const Cursor obj = c["object"];
            node->setObject(obj.json().is_object() ? inlineObject(obj) : lookup(obj, objects_, "object"));
        }
        if (c.has("material") && !c["material"].isNull())
            node->SetMtl(lookup(c["material"], materials_, "material"));
        node->setHidden(c.boolean("hidden", false));
        node->setSelected(c.boolean("selected", false));
        node->setCastShadows(c.boolean("cast_shadows", true));
        node->setReceiveShadows(c.boolean("receive_shadows", true));
        if (c.has("unlit"))
            node->setUnlitSwitch(static_cast<ULONG>(c["unlit"].integer(0, 0xFFFFFFFFLL)));
        if (c.has("target") && !c["target"].isNull()) {
            SceneNode* target = nodeRef(c["target"]);
            if (target == node)
                c["target"].fail("a node cannot aim at itself");
            node->setTarget(target);
        }
        if (c.has("user_properties"))
            readUserProperties(c["user_properties"], node->userProperties());
    }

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
            if (v.isString())
                props.setString(it.key(), v.string());
            else if (v.json().is_number_integer())
                props.setInt(it.key(), static_cast<int>(v.integer(INT32_MIN, INT32_MAX)));
            else
                props.setFloat(it.key(), v.real());
        }
    }

    void readRoot(const Cursor& c) {
        c.allowOnly({"user_properties", "references"});
        SceneNode* root = scene_->root();
        if (c.has("user_properties"))
            readUserProperties(c["user_properties"], root->userProperties());
        if (!c.has("references"))
            return;
        const Cursor refs = c["references"];
        for (size_t i = 0; i < refs.size(); ++i) {
            const Cursor r = refs[i];
            r.allowOnly({"slot", "material", "texture", "object"});
            const int slot = static_cast<int>(r["slot"].integer(NODE_MTL_REF + 1, SceneNode::kSlotCount - 1));
            ReferenceTarget* target = nullptr;
            if (r.has("material"))
                target = lookup(r["material"], materials_, "material");
            else if (r.has("texture"))
                target = lookup(r["texture"], textures_, "texture");
            else if (r.has("object"))
                target = lookup(r["object"], objects_, "object");
            else
                r.fail("a reference names a \"material\", \"texture\" or \"object\"");
            if (root->GetReference(slot))
                r["slot"].fail("slot " + std::to_string(slot) + " given twice");
            root->ReplaceReference(slot, target);
        }
    }

    template <size_t N> int enumValue(const Cursor& c, const EnumName (&table)[N]) {
        const std::string s = c.string();
        std::string known;
        for (const EnumName& e : table) {
            if (s == e.name)
                return e.value;
            known += (known.empty() ? "" : ", ") + std::string(e.name);
        }
        c.fail("unknown value \"" + s + "\" (" + known + ")");
    }

    Cursor root_;
    const PluginHooks* hooks_;
    std::unique_ptr<Scene> scene_;
    std::map<std::string, Texmap*> textures_;
    std::map<std::string, Mtl*> materials_;
    std::map<std::string, Modifier*> modifiers_;
    std::map<std::string, Object*> objects_;
    std::vector<SceneNode*> nodes_;
    std::multimap<std::string, SceneNode*> byName_;
};

} // namespace

std::unique_ptr<Scene> readScene(const json& doc, const std::string& file, const PluginHooks* hooks) {
    return Reader(doc, file, hooks).read();
}

std::unique_ptr<Scene> loadScene(const std::string& path, const PluginHooks* hooks) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw DocumentError(path, "", "cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    json doc;
    try {
        doc = json::parse(text.str());
    } catch (const json::parse_error& e) {
        throw DocumentError(path, "", std::string("not valid JSON: ") + e.what());
    }
    return readScene(doc, path, hooks);
}

} // namespace workbench
