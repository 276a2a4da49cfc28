#pragma once
// What the record writers of one scene document share: the scene being written, the plug-in
// hooks, the lists of records written so far and the ids given out. A record is written the
// first time something refers to it, so the writers call each other; the driver
// (scene_writer.cpp) decides the order in which the scene's things are first met, and with it
// the order of the records and their ids.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "workbench/document/scene_document.h"
#include "workbench/document/scene_format.h"

namespace workbench::writer {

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

struct WriterContext {
    WriterContext(Scene& source, const PluginHooks* pluginHooks, SidecarWriter* binary)
        : scene(source), hooks(pluginHooks), sidecar(binary) {}

    Scene& scene;
    const PluginHooks* hooks; // null: only placeholders' plug-in data is written
    SidecarWriter* sidecar;   // null: every mesh array in its plain form
    nlohmann::json out = nlohmann::json::object();
    std::map<std::string, nlohmann::json> lists{{"textures", nlohmann::json::array()},
                                                {"materials", nlohmann::json::array()},
                                                {"modifiers", nlohmann::json::array()},
                                                {"objects", nlohmann::json::array()}};
    // Textures and modifiers that made it into their lists (kinds the format cannot hold do not).
    std::set<std::string> writtenIds;
    std::vector<SceneNode*> order; // the nodes, every parent before its children
    std::map<SceneNode*, size_t> index;
    std::map<std::string, int> nameCount;
    std::map<Object*, int> users; // how many nodes, stacks and root references hold an object
    IdTable<Texmap> textureIds;
    IdTable<Mtl> materialIds;
    IdTable<Modifier> modifierIds;
    IdTable<Object> objectIds;

    // Objects with one user are written where they are used.
    bool inlined(Object* o) const;
    // A node by its name when no other node has it, else by its index; null for no written node.
    nlohmann::json nodeRef(INode* n) const;
    // The plug-in data to store for t: the hooks' first, then a placeholder's own.
    std::optional<PluginData> pluginDataOf(ReferenceTarget* t) const;
};

// Small writers every record kind uses.
template <size_t N> const char* nameOf(const EnumName (&table)[N], int value) {
    for (const EnumName& e : table)
        if (e.value == value)
            return e.name;
    return nullptr;
}
nlohmann::json color(const Color& c);
nlohmann::json quat(const Quat& q);
nlohmann::json classId(const Class_ID& id);
nlohmann::json pluginJson(const PluginData& d);
// The "references" member of a plug-in's material or map (plugin_references.h); empty for none.
nlohmann::json pluginReferences(WriterContext& ctx, ReferenceMaker& object);

// Time and textures (write_time_textures.cpp).
void writeTime(WriterContext& ctx);
// The id of t, its record written when t is new.
std::string textureId(WriterContext& ctx, Texmap* t);
// The id of t when its record could be written; null for none or a kind the format cannot hold.
nlohmann::json textureRef(WriterContext& ctx, Texmap* t);

// Materials (write_materials.cpp).
std::string materialId(WriterContext& ctx, Mtl* m);
nlohmann::json materialRef(WriterContext& ctx, Mtl* m); // null for none

// Modifiers and objects (write_objects.cpp).
std::string modifierId(WriterContext& ctx, Modifier* m);
std::string objectId(WriterContext& ctx, Object* o);
// The object written in place when it has one user, else its id.
nlohmann::json objectRef(WriterContext& ctx, Object* o);

// Nodes and the root (write_nodes.cpp). collectNodes and countObjectUsers come first: ids and
// in-place objects depend on them.
void collectNodes(WriterContext& ctx, SceneNode* n);
void countObjectUsers(WriterContext& ctx);
nlohmann::json writeNode(WriterContext& ctx, SceneNode* n);
void writeRoot(WriterContext& ctx);

} // namespace workbench::writer
