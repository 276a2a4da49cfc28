/*
 * Reads the document's time block, bitmap paths and textures into the scene. Textures take two
 * passes: createTexture makes each map and enters it in ctx.textures by id, and linkPluginTexture,
 * run over the same list afterwards, ties plug-in maps to their sub-maps, so a record may name a
 * texture defined after it. Bad values are reported through the cursor they stand at.
 */
#include "workbench/document/reader/reader_context.h"
#include "workbench/scene/bitmap_texture.h"

namespace workbench::reader {

void readTime(ReaderContext& ctx, const Cursor& c) {
    c.allowOnly({"fps", "start_tick", "end_tick", "start_frame", "end_frame", "current_tick"});
    // The rate goes in before the range is read, because ctx.time turns frames into ticks with the
    // scene's ticksPerFrame. At 160 ticks a frame, start_frame 10 becomes tick 1600.
    if (c.has("fps"))
        ctx.scene.setFrameRate(static_cast<int>(c["fps"].integer(1, TIME_TICKSPERSEC)));
    const TimeValue start = ctx.time(c, "start_tick", "start_frame");
    const TimeValue end = ctx.time(c, "end_tick", "end_frame");
    if (end < start)
        c.fail("the animation range ends before it starts");
    ctx.scene.setAnimationRange(Interval(start, end));
    if (c.has("current_tick"))
        ctx.scene.setCurrentTime(static_cast<TimeValue>(c["current_tick"].integer(kMinTick, kMaxTick)));
}

void readBitmapPaths(ReaderContext& ctx, const Cursor& c) {
    std::vector<std::string> list;
    for (size_t i = 0; i < c.size(); ++i)
        list.push_back(c[i].string());
    ctx.scene.setBitmapPaths(std::move(list));
}

namespace {

void readUvGenerator(const Cursor& uv, UVGenerator& g) {
    uv.allowOnly({"offset", "tiling", "angle", "tiling_flags", "map_channel"});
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
        // A given list replaces the generator's flags instead of adding to them, so an empty list
        // clears tiling while an absent key leaves it as it was.
        g.tiling = 0;
        for (size_t i = 0; i < flags.size(); ++i)
            g.tiling |= enumValue(flags[i], kTilingFlags);
    }
    if (uv.has("map_channel"))
        g.mapChannel = static_cast<int>(uv["map_channel"].integer(1, MAX_MESHMAPS - 1));
}

} // namespace

void createTexture(ReaderContext& ctx, const Cursor& c) {
    const std::string id = uniqueId(c, ctx.textures);
    const std::string kind = c["kind"].string();
    if (kind == "plugin") {
        c.allowOnly({"id", "kind", "name", "plugin", "references"});
        Texmap* t = ctx.pluginObject<Texmap, PluginTexmap>(c);
        // Without a name a plug-in map keeps the one it was made with; a bitmap falls back to its
        // id.
        t->SetName(c.string("name", t->GetName()));
        ctx.textures[id] = t;
        return;
    }
    if (kind != "bitmap")
        c["kind"].fail("unknown texture kind \"" + kind + "\" (bitmap, plugin)");
    c.allowOnly({"id", "kind", "name", "file", "alpha_source", "uv"});
    auto* bm = ctx.scene.add<BitmapTexture>(c["file"].string(), c.string("name", id));
    if (c.has("alpha_source"))
        bm->setAlphaSource(enumValue(c["alpha_source"], kAlphaSources));
    if (c.has("uv"))
        readUvGenerator(c["uv"], bm->uvGen());
    ctx.textures[id] = bm;
}

// The lookups hold ctx by reference and search the tables when called, so ctx must outlive the
// result. While textures are being linked ctx.materials is still empty, and a material id fails.
PluginReferenceTargets referenceTargets(ReaderContext& ctx) {
    return {[&ctx](const Cursor& id) { return lookup(id, ctx.materials, "material"); },
            [&ctx](const Cursor& id) { return lookup(id, ctx.textures, "texture"); }};
}

void linkPluginTexture(ReaderContext& ctx, const Cursor& c) {
    Texmap* t = ctx.textures.at(c["id"].string());
    if (c["kind"].string() == "plugin" && c.has("references"))
        linkPluginReferences(c["references"], *t, referenceTargets(ctx));
    // A loop closes with its last link, so a check after each record meets it whatever the order
    // of the records.
    checkTextureCycle(c, t);
}

} // namespace workbench::reader
