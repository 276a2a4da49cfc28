#pragma once
// What the record readers of one scene document share: the document's root, the scene being
// built, the plug-in hooks and the tables that turn ids and node names into the things read so
// far. The driver (scene_reader.cpp) runs the steps below in the order they are declared, the
// plug-in records last; kinds that refer to each other in any order are read in two passes.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "workbench/document/binary_sidecar.h"
#include "workbench/document/json_cursor.h"
#include "workbench/document/plugin_references.h"
#include "workbench/document/scene_document.h"
#include "workbench/document/scene_format.h"

namespace workbench::reader {

struct ReaderContext {
    // `doc` and `file` must outlive the context (the cursors point into them).
    ReaderContext(const nlohmann::json& doc, const std::string& file, const PluginHooks* pluginHooks,
                  Scene& target)
        : root(doc, file), hooks(pluginHooks), scene(target) {}

    Cursor root;
    const PluginHooks* hooks; // null: plug-in data loads into placeholders
    Scene& scene;             // the scene being built; owned by the caller
    // Everything read so far, by id (owned by `scene`).
    std::map<std::string, Texmap*> textures;
    std::map<std::string, Mtl*> materials;
    std::map<std::string, Modifier*> modifiers;
    std::map<std::string, Object*> objects;
    std::vector<SceneNode*> nodes; // by index in "nodes"
    std::vector<int> nodeDepths;   // levels below the scene root, by index in "nodes"
    std::multimap<std::string, SceneNode*> byName;
    BinaryReadBudget binaryBudget; // what the document's binary arrays have read

    // Calls fn for each element of the root's list `key`, if the document has one.
    void forEach(const char* key, const std::function<void(const Cursor&)>& fn) const;
    void forEachIndexed(const char* key, const std::function<void(const Cursor&, size_t)>& fn) const;

    // The time at c, given either in ticks (`tickKey`) or in frames (`frameKey`).
    TimeValue time(const Cursor& c, const char* tickKey, const char* frameKey) const;
    // The plug-in record at c (class, super class, chunks, parameter blocks).
    PluginData pluginData(const Cursor& c) const;
    // A plug-in's live object (or a placeholder) of the kind `T` for the record at c["plugin"].
    template <typename T, typename Placeholder> T* pluginObject(const Cursor& c);
};

// Small readers every record kind uses.
Class_ID classId(const Cursor& c); // [part a, part b]

// The non-empty id at c["id"], failing when `existing` already holds it.
template <typename Map> std::string uniqueId(const Cursor& c, const Map& existing) {
    const std::string id = c["id"].string();
    if (id.empty())
        c["id"].fail("an id must not be empty");
    if (existing.count(id))
        c["id"].fail("id \"" + id + "\" is used twice");
    return id;
}

// The thing whose id is the string at c; `what` names the kind in the error.
template <typename T> T* lookup(const Cursor& c, const std::map<std::string, T*>& table, const char* what) {
    const std::string id = c.string();
    auto it = table.find(id);
    if (it == table.end())
        c.fail(std::string("no ") + what + " with id \"" + id + "\"");
    return it->second;
}

// The value of the name at c in `table`; an unknown name fails with the known ones.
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

template <typename T, typename Placeholder> T* ReaderContext::pluginObject(const Cursor& c) {
    PluginData data = pluginData(c["plugin"]);
    if (hooks && hooks->create) {
        std::unique_ptr<ReferenceTarget> made;
        try {
            made = hooks->create(scene, data);
        } catch (const DocumentError& e) {
            if (!e.file().empty())
                throw;
            throw DocumentError(c.file(), c["plugin"].path() + e.path(), e.reason());
        }
        if (made) {
            T* typed = dynamic_cast<T*>(made.get());
            if (!typed)
                c["plugin"].fail("the plug-in made an object of another kind than this place holds");
            scene.adopt(std::move(made));
            return typed;
        }
    }
    return scene.add<Placeholder>(std::move(data));
}

// Time and textures (read_time_textures.cpp).
void readTime(ReaderContext& ctx, const Cursor& c);
void readBitmapPaths(ReaderContext& ctx, const Cursor& c);
void createTexture(ReaderContext& ctx, const Cursor& c);
// A plug-in texture map's sub-maps (its "references"), once every texture is made; a map that
// holds itself through its sub-maps fails.
void linkPluginTexture(ReaderContext& ctx, const Cursor& c);
// The materials and textures read so far, as plug-in references name them (plugin_references.h).
PluginReferenceTargets referenceTargets(ReaderContext& ctx);

// Materials (read_materials.cpp): made in a first pass so that they may refer to each other in
// any order, then linked; a material that holds itself through its sub-materials fails.
void createMaterial(ReaderContext& ctx, const Cursor& c);
void linkMaterial(ReaderContext& ctx, const Cursor& c);
// Fails for a material that holds itself, or sub-materials nested deeper than kMaxMaterialDepth.
void checkMaterialCycles(ReaderContext& ctx);

// Nodes (read_nodes.cpp): made in a first pass (names, parents) so that anything may refer to
// any node, filled once objects and materials are read.
// A node deeper than kMaxNodeDepth fails.
void createNode(ReaderContext& ctx, const Cursor& c);
// The node at c, by index or by a name only one node has.
SceneNode* nodeRef(const ReaderContext& ctx, const Cursor& c);

// Modifiers and objects (read_objects.cpp). Objects are made in a first pass and linked to their
// bases and modifiers in a second, since modifier stacks may name objects defined after them.
void createModifier(ReaderContext& ctx, const Cursor& c);
Object* createObject(ReaderContext& ctx, const Cursor& c);
void linkObject(ReaderContext& ctx, const Cursor& c, Object* obj);
// Fails for a modified object that is its own base through others, or a stack of more than
// kMaxModifierLevels modified objects; each object's chain is walked once.
void checkObjectCycles(ReaderContext& ctx);
// The modified objects stacked from `o` down to its first other object (0 for that one).
int modifierLevels(Object* o);
// An object written in place of its id (its only user holds it), made and linked at once.
Object* inlineObject(ReaderContext& ctx, const Cursor& c);

// Nodes and the root (read_nodes.cpp).
void fillNode(ReaderContext& ctx, const Cursor& c, SceneNode* node);
// Fails for more than kMaxTargetChain nodes in a row each aiming at the next (once all are filled).
void checkTargetChains(ReaderContext& ctx);
void readRoot(ReaderContext& ctx, const Cursor& c);

} // namespace workbench::reader
