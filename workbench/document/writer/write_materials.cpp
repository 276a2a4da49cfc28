/*
 * Writes materials as JSON records that refer to each other and to textures by id. materialId
 * writes a record the first time a material is asked for and afterwards just returns the id; it
 * recurses through materialRef for sub-materials, so one call can add a whole tree to ctx.lists.
 */
#include "workbench/document/mesh_json.h"
#include "workbench/document/writer/writer_context.h"
#include "workbench/scene/blend_material.h"
#include "workbench/scene/standard_material.h"

namespace workbench::writer {

using nlohmann::json;

namespace {

void writeStandard(WriterContext& ctx, StandardMaterial* s, json& j) {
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
        // An empty slot gives null and is left out. An amount of 1 and the enabled state are left
        // out too, so a diffuse map at half strength is stored under "diffuse" with its texture
        // and amount 0.5 only.
        json ref = textureRef(ctx, slot.map);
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
}

} // namespace

json materialRef(WriterContext& ctx, Mtl* m) {
    if (!m)
        return nullptr;
    return materialId(ctx, m);
}

std::string materialId(WriterContext& ctx, Mtl* m) {
    bool isNew = false;
    const std::string id = ctx.materialIds.id(m, m->GetName(), &isNew);
    // The id is registered before any sub-material is visited, so a material shared by several
    // parents is written once and the recursion stops at one already begun.
    if (!isNew)
        return id;
    json j = {{"id", id}, {"name", m->GetName()}};
    // The place is kept as an index, since writing sub-materials can append to the list and
    // reallocate it. In an empty list a new parent takes 0 and its first new child 1.
    const size_t at = ctx.lists["materials"].size();
    ctx.lists["materials"].push_back(nullptr); // keeps creation order when sub-materials are new too
    // Plug-in data is asked for first, so a plug-in material is stored with its own data even if
    // it would also match a kind tested below.
    if (auto d = ctx.pluginDataOf(m)) {
        j["kind"] = "plugin";
        j["plugin"] = pluginJson(*d);
        if (json refs = pluginReferences(ctx, *m); !refs.empty())
            j["references"] = std::move(refs);
    } else if (auto* s = dynamic_cast<StandardMaterial*>(m)) {
        writeStandard(ctx, s, j);
    } else if (m->ClassID() == MULTI_CLASS_ID) {
        j["kind"] = "multi";
        json subs = json::array();
        // An empty sub-material is written as null, which keeps the later ones at their index: a,
        // none, c becomes a, null, c.
        for (int i = 0; i < m->NumSubMtls(); ++i)
            subs.push_back(materialRef(ctx, m->GetSubMtl(i)));
        j["materials"] = std::move(subs);
    } else if (auto* b = dynamic_cast<BlendMaterial*>(m)) {
        j["kind"] = "blend";
        j["materials"] = json::array({materialRef(ctx, b->GetSubMtl(0)), materialRef(ctx, b->GetSubMtl(1))});
        // Unlike the two sub-materials, a missing mask has no position to hold, so its key is left
        // out.
        if (json mask = textureRef(ctx, b->GetSubTexmap(0)); !mask.is_null())
            j["mask"] = mask;
        j["mix"] = number(b->GetMixAmount());
    } else if (m->ClassID() == BAKE_SHELL_CLASS_ID) {
        j["kind"] = "shell";
        j["materials"] = json::array({materialRef(ctx, m->GetSubMtl(0)), materialRef(ctx, m->GetSubMtl(1))});
    } else {
        // A material kind the document cannot hold is written as a plain standard material
        // with its colours, so that nodes keep a material.
        j["kind"] = "standard";
        j["diffuse"] = color(m->GetDiffuse());
    }
    ctx.lists["materials"][at] = std::move(j);
    return id;
}

} // namespace workbench::writer
