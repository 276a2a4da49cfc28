/*
 * Turns a scene into its JSON document and puts it on disk. writeScene shares one WriterContext
 * among the record writers; asking for an id can also write the record, as materialId does, so the
 * lists grow while other records are being written. saveScene lays the JSON out as text, then puts
 * the binary file and the document in place.
 */
#include <fstream>

#include "workbench/document/binary_sidecar.h"
#include "workbench/document/json_layout.h"
#include "workbench/document/scene_document.h"
#include "workbench/document/writer/writer_context.h"

namespace workbench {

using nlohmann::json;

json writeScene(Scene& scene, const PluginHooks* hooks, SidecarWriter* sidecar) {
    using namespace writer;
    WriterContext ctx(scene, hooks, sidecar);
    ctx.out["format"] = kFormatName;
    ctx.out["version"] = kFormatVersion;
    writeTime(ctx);
    if (!scene.bitmapPaths().empty())
        ctx.out["bitmap_paths"] = scene.bitmapPaths();
    collectNodes(ctx, scene.root());
    countObjectUsers(ctx);
    // Everything the scene owns is written, used or not, in the order it was made.
    for (ReferenceTarget* t : scene.owned()) {
        if (auto* m = dynamic_cast<Mtl*>(t))
            materialId(ctx, m);
        else if (auto* tx = dynamic_cast<Texmap*>(t))
            textureId(ctx, tx);
        else if (auto* mod = dynamic_cast<Modifier*>(t))
            modifierId(ctx, mod);
    }
    // Objects written in place by their only user get no record here, which is why users are
    // counted first.
    for (ReferenceTarget* t : scene.owned())
        if (auto* o = dynamic_cast<Object*>(t); o && !ctx.inlined(o))
            objectId(ctx, o);
    json nodes = json::array();
    for (SceneNode* n : ctx.order)
        nodes.push_back(writeNode(ctx, n));
    writeRoot(ctx);
    // The lists are moved out only after nodes and root are written, as a record first asked for
    // there would still append to them. An empty list is dropped, and the reader takes a missing
    // one as no records.
    for (const char* key : {"textures", "materials", "modifiers", "objects"})
        if (!ctx.lists[key].empty())
            ctx.out[key] = std::move(ctx.lists[key]);
    if (!nodes.empty())
        ctx.out["nodes"] = std::move(nodes);
    if (!scene.pluginRecords().empty()) {
        json plugins = json::array();
        for (const PluginData& d : scene.pluginRecords())
            plugins.push_back(pluginJson(d));
        ctx.out["plugins"] = std::move(plugins);
    }
    // A member is not moved implicitly on return; without std::move the whole document would be
    // copied.
    return std::move(ctx.out);
}

void saveScene(Scene& scene, const std::string& path, const PluginHooks* hooks) {
    SidecarWriter sidecar(binaryFileFor(path));
    std::string text;
    try {
        // The whole text is built before the commit below, so a record that cannot be written
        // throws before either file is put in place.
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
        // Flushing brings out write errors still held in the buffer before the stream's state is
        // read. The end of the block then closes the file ahead of the rename.
        out.flush();
        written = static_cast<bool>(out);
    }
    replaceWithTemporary(temp, path, written, "file");
}

} // namespace workbench
