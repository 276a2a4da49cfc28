/*
 * Builds the document's materials in two passes and then checks the result. The first pass makes
 * an object for each record and enters it under its id; the second fills in colours, maps and
 * sub-materials, looking the ids up in the tables. All materials therefore have to be created
 * before the first is linked, which lets a record refer to one that comes later. The cycle check
 * follows the sub-material pointers themselves, so it is of use only once linking is finished.
 */
#include <algorithm>
#include <vector>

#include "workbench/document/reader/reader_context.h"
#include "workbench/scene/blend_material.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/shell_material.h"
#include "workbench/scene/standard_material.h"

namespace workbench::reader {

// Picks the class by "kind" and enters the object in ctx.materials. The members of the built-in
// kinds are read later by linkMaterial, which also checks their names.
void createMaterial(ReaderContext& ctx, const Cursor& c) {
    const std::string id = uniqueId(c, ctx.materials);
    const std::string kind = c["kind"].string();
    const std::string name = c.has("name") ? c["name"].string() : id;
    Mtl* m = nullptr;
    if (kind == "standard")
        m = ctx.scene.add<StandardMaterial>(name);
    else if (kind == "multi")
        m = ctx.scene.add<MultiMaterial>(name);
    else if (kind == "blend")
        m = ctx.scene.add<BlendMaterial>(name);
    else if (kind == "shell")
        m = ctx.scene.add<ShellMaterial>(name);
    else if (kind == "plugin") {
        // Plug-in records have their member names checked here, as linkMaterial does not do it for
        // them.
        c.allowOnly({"id", "kind", "name", "plugin", "references"});
        m = ctx.pluginObject<Mtl, PluginMaterial>(c);
        // The id stands in for a missing name on the built-in kinds only; a plug-in object is
        // renamed only when the record gives a name.
        if (c.has("name"))
            m->SetName(name);
    } else
        c["kind"].fail("unknown material kind \"" + kind + "\" (standard, multi, blend, shell, plugin)");
    ctx.materials[id] = m;
}

namespace {

// JSON null stands for an empty slot; anything else has to be an id for the lookup.
Mtl* materialOrNull(const ReaderContext& ctx, const Cursor& c) {
    return c.isNull() ? nullptr : lookup(c, ctx.materials, "material");
}
Texmap* textureOrNull(const ReaderContext& ctx, const Cursor& c) {
    return c.isNull() ? nullptr : lookup(c, ctx.textures, "texture");
}

// The position of a name in kMapSlots is the texture slot number, so reordering that table moves
// maps to other slots. There is no return after the failure: fail must not come back.
int slotIndex(const Cursor& slot, const std::string& key) {
    for (int i = 0; i < NTEXMAPS; ++i)
        if (key == kMapSlots[i])
            return i;
    slot.fail("unknown texture slot \"" + key + "\"");
}

// Starts from the values the new StandardMaterial already has and changes those the record gives.
// "two_sided" is the exception: it is always set, to false when absent.
void linkStandard(const ReaderContext& ctx, const Cursor& c, StandardMaterial* s) {
    c.allowOnly({"id", "kind", "name", "ambient", "diffuse", "specular", "shininess", "shininess_strength",
                 "self_illumination", "self_illumination_color", "opacity", "two_sided", "maps"});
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
    // Null counts as absent here. The switch has to go on together with the colour, so a record
    // without a colour leaves both as they were.
    if (c.has("self_illumination_color") && !c["self_illumination_color"].isNull()) {
        s->selfIllumColorOn = true;
        s->selfIllumColor = c["self_illumination_color"].color();
    }
    if (c.has("opacity"))
        s->opacity = c["opacity"].real(0.0, 1.0);
    s->twoSided = c.boolean("two_sided", false);
    if (c.has("maps")) {
        const Cursor maps = c["maps"];
        // Checked before the loop because it.key() is valid only when iterating over a JSON
        // object.
        maps.expectObject();
        for (auto it = maps.json().begin(); it != maps.json().end(); ++it) {
            const Cursor slot = maps[it.key().c_str()];
            const int index = slotIndex(slot, it.key());
            slot.allowOnly({"texture", "amount", "enabled"});
            // An entry needs its "texture"; the amount defaults to 1 and the map to enabled.
            s->setTexmap(index, lookup(slot["texture"], ctx.textures, "texture"), slot.real("amount", 1.0f),
                         slot.boolean("enabled", true));
        }
    }
}

} // namespace

// Fills in a material that createMaterial made from the same record. The static casts below rest
// on that: both functions read the same "kind", so the class is the one chosen there.
void linkMaterial(ReaderContext& ctx, const Cursor& c) {
    Mtl* m = ctx.materials.at(c["id"].string());
    const std::string kind = c["kind"].string();
    if (kind == "plugin" && c.has("references"))
        linkPluginReferences(c["references"], *m, referenceTargets(ctx));
    if (kind == "standard") {
        linkStandard(ctx, c, static_cast<StandardMaterial*>(m));
    } else if (kind == "multi") {
        c.allowOnly({"id", "kind", "name", "materials"});
        auto* mm = static_cast<MultiMaterial*>(m);
        const Cursor subs = c["materials"];
        // The count is set before the slots are filled. An entry may be null, which keeps its
        // position, so later sub-materials do not move up.
        mm->setNumSubMtls(static_cast<int>(subs.size()));
        for (size_t i = 0; i < subs.size(); ++i)
            mm->setSubMtl(static_cast<int>(i), materialOrNull(ctx, subs[i]));
    } else if (kind == "blend") {
        c.allowOnly({"id", "kind", "name", "materials", "mask", "mix"});
        auto* b = static_cast<BlendMaterial*>(m);
        const Cursor subs = c["materials"];
        // A blend has exactly two sub-materials, either of which may be null.
        subs.expectSize(2);
        b->setSubMtl(0, materialOrNull(ctx, subs[size_t(0)]));
        b->setSubMtl(1, materialOrNull(ctx, subs[size_t(1)]));
        if (c.has("mask"))
            b->setMask(textureOrNull(ctx, c["mask"]));
        // Without "mix" the material keeps the amount it was created with.
        if (c.has("mix"))
            b->setMixAmount(c["mix"].real(0.0, 1.0));
    } else if (kind == "shell") {
        c.allowOnly({"id", "kind", "name", "materials"});
        auto* sh = static_cast<ShellMaterial*>(m);
        const Cursor subs = c["materials"];
        subs.expectSize(2);
        sh->setSubMtl(0, materialOrNull(ctx, subs[size_t(0)]));
        sh->setSubMtl(1, materialOrNull(ctx, subs[size_t(1)]));
    }
}

// A material that holds itself through its sub-materials would send every reader round forever.
void checkMaterialCycles(ReaderContext& ctx) {
    // Levels of each material and its sub-materials, worked out once each, depth first with a list
    // of our own: a chain of materials may be as long as the document.
    constexpr int kVisiting = -1;
    // Holds kVisiting while a material is on the current path, and its finished level count
    // afterwards; a missing entry means not yet reached. A material without sub-materials counts
    // 1, so a chain A, B, C gives C 1, B 2 and A 3.
    std::map<Mtl*, int> levels;
    struct Step {
        Mtl* material;
        int next = 0;    // the sub-material to look at next
        int deepest = 0; // levels below, so far
    };
    ctx.forEach("materials", [&](const Cursor& c) {
        Mtl* start = ctx.materials.at(c["id"].string());
        if (levels.count(start))
            return;
        std::vector<Step> path{{start}};
        levels[start] = kVisiting;
        while (!path.empty()) {
            Step& step = path.back();
            if (step.next < step.material->NumSubMtls()) {
                // `next` moves on before the sub-material is looked at, so the walk resumes with
                // the following one when this step is on top again.
                Mtl* sub = step.material->GetSubMtl(step.next++);
                if (!sub)
                    continue;
                auto it = levels.find(sub);
                if (it == levels.end()) {
                    levels[sub] = kVisiting;
                    // Adding to `path` may move its elements and leave `step` dangling, so nothing
                    // may use `step` between here and the next turn of the loop.
                    path.push_back({sub});
                } else if (it->second == kVisiting) {
                    c.fail("material contains itself through its sub-materials");
                } else {
                    // A sub-material shared with an earlier branch is not walked again; its stored
                    // level count is enough.
                    step.deepest = std::max(step.deepest, it->second);
                }
                continue;
            }
            // All sub-materials are finished by now, so the deepest of them plus this one is
            // final.
            const int own = step.deepest + 1;
            if (own > kMaxMaterialDepth)
                c.fail("sub-materials nested deeper than " + std::to_string(kMaxMaterialDepth) + " levels");
            levels[step.material] = own;
            path.pop_back();
            // Hands the result up to the material that holds this one, whose own count waits for
            // it.
            if (!path.empty())
                path.back().deepest = std::max(path.back().deepest, own);
        }
    });
}

} // namespace workbench::reader
