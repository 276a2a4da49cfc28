/*
 * Writes the scene's time settings and the records of its texture maps. textureId gives a map its
 * id and, on the first meeting, tries to append a record; textureRef wraps it and yields null
 * where no record exists. Slots that may hold an unsupported map should go through textureRef,
 * because an id alone does not prove that a record was written.
 */
#include "workbench/document/mesh_json.h"
#include "workbench/document/writer/writer_context.h"
#include "workbench/scene/bitmap_texture.h"

namespace workbench::writer {

using nlohmann::json;

void writeTime(WriterContext& ctx) {
    const int tpf = ctx.scene.ticksPerFrame();
    const Interval r = ctx.scene.animationRange();
    json t = {{"fps", ctx.scene.frameRate()}};
    // A time on a whole frame is stored as a frame number, any other in ticks, so no precision is
    // lost. At 160 ticks per frame, 320 becomes frame 2 and 330 stays tick 330. The ticks per
    // frame must not be zero.
    auto put = [&](const char* frameKey, const char* tickKey, TimeValue v) {
        if (v % tpf == 0)
            t[frameKey] = v / tpf;
        else
            t[tickKey] = v;
    };
    put("start_frame", "start_tick", r.Start());
    put("end_frame", "end_tick", r.End());
    if (ctx.scene.currentTime() != 0)
        t["current_tick"] = ctx.scene.currentTime();
    ctx.out["time"] = std::move(t);
}

namespace {

json uvGeneratorJson(const UVGenerator& g) {
    json flags = json::array();
    // One name is listed for each table entry that shares a bit with the tiling value; bits
    // outside the table are not written.
    for (const EnumName& f : kTilingFlags)
        if (g.tiling & f.value)
            flags.push_back(f.name);
    return {{"offset", json::array({number(g.uOffset), number(g.vOffset)})},
            {"tiling", json::array({number(g.uTiling), number(g.vTiling)})},
            {"angle", point(Point3(g.uAngle, g.vAngle, g.wAngle))},
            {"tiling_flags", std::move(flags)},
            {"map_channel", g.mapChannel}};
}

} // namespace

std::string textureId(WriterContext& ctx, Texmap* t) {
    bool isNew = false;
    const std::string id = ctx.textureIds.id(t, t->GetName(), &isNew);
    if (!isNew)
        return id;
    json j = {{"id", id}};
    if (auto d = ctx.pluginDataOf(t)) {
        j["kind"] = "plugin";
        j["name"] = t->GetName();
        j["plugin"] = pluginJson(*d);
        // This map's id is already registered, so references that lead back to it do not start its
        // record again. Maps first met here are appended before this one.
        if (json refs = pluginReferences(ctx, *t); !refs.empty())
            j["references"] = std::move(refs);
    } else if (auto* bm = dynamic_cast<BitmapTexture*>(t)) {
        j["kind"] = "bitmap";
        j["name"] = bm->GetName();
        j["file"] = bm->fileName();
        j["alpha_source"] = nameOf(kAlphaSources, bm->GetAlphaSource())
                                ? nameOf(kAlphaSources, bm->GetAlphaSource())
                                : "file";
        j["uv"] = uvGeneratorJson(bm->uvGen());
    } else {
        return id; // a kind of map the document cannot hold; slots that use it stay empty
    }
    ctx.lists["textures"].push_back(std::move(j));
    // The prefix keeps texture ids apart from modifier ids, which share this set and may have the
    // same text.
    ctx.writtenIds.insert("texture:" + id);
    return id;
}

json textureRef(WriterContext& ctx, Texmap* t) {
    if (!t)
        return nullptr;
    const std::string id = textureId(ctx, t);
    return ctx.writtenIds.count("texture:" + id) ? json(id) : json(nullptr);
}

} // namespace workbench::writer
