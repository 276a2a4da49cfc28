/*
 * Loads a scene document from a file or from parsed JSON. loadScene checks and parses the file and
 * hands the value to readScene, which fills one ReaderContext section by section; later steps look
 * things up in tables the earlier ones filled, so their order matters. Material and object loops
 * are looked for once all links of that kind are made. A throw on the way destroys the unfinished
 * scene with its unique_ptr.
 */
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "workbench/document/json_parse.h"
#include "workbench/document/reader/reader_context.h"
#include "workbench/document/scene_document.h"

namespace fs = std::filesystem;

namespace workbench {

using nlohmann::json;

namespace {

// The binary files the document's references name ("binary": a bare name beside it).
void collectBinaryFiles(const json& value, const fs::path& folder, std::set<std::string>& files) {
    if (value.is_object()) {
        // Normalizing makes "a.bin" and "./a.bin" one entry in the set.
        if (auto it = value.find("binary"); it != value.end() && it->is_string())
            files.insert((folder / it->get<std::string>()).lexically_normal().string());
        for (const json& member : value)
            collectBinaryFiles(member, folder, files);
    } else if (value.is_array()) {
        for (const json& item : value)
            collectBinaryFiles(item, folder, files);
    }
}

} // namespace

std::unique_ptr<Scene> readScene(const json& doc, const std::string& file, const PluginHooks* hooks) {
    using namespace reader;
    auto scene = std::make_unique<Scene>();
    ReaderContext ctx(doc, file, hooks, *scene);
    const Cursor& root = ctx.root;
    root.allowOnly({"format", "version", "time", "bitmap_paths", "textures", "materials", "modifiers",
                    "objects", "nodes", "root", "plugins"});
    if (root["format"].string() != kFormatName)
        root["format"].fail(std::string("expected \"") + kFormatName + "\"");
    // Equal bounds accept this one version only.
    root["version"].integer(kFormatVersion, kFormatVersion);
    scene->setDocumentFolder(fs::path(root.file()).parent_path().string());
    if (root.has("time"))
        readTime(ctx, root["time"]);
    if (root.has("bitmap_paths"))
        readBitmapPaths(ctx, root["bitmap_paths"]);
    ctx.forEach("textures", [&](const Cursor& c) { createTexture(ctx, c); });
    ctx.forEach("textures", [&](const Cursor& c) { linkPluginTexture(ctx, c); });
    ctx.forEach("materials", [&](const Cursor& c) { createMaterial(ctx, c); });
    ctx.forEach("materials", [&](const Cursor& c) { linkMaterial(ctx, c); });
    checkMaterialCycles(ctx);
    ctx.forEach("nodes", [&](const Cursor& c) { createNode(ctx, c); });
    ctx.forEach("modifiers", [&](const Cursor& c) { createModifier(ctx, c); });
    ctx.forEach("objects", [&](const Cursor& c) {
        ctx.objects.emplace(uniqueId(c, ctx.objects), createObject(ctx, c));
    });
    // Runs over the same records as the pass above, so at() finds each id entered there.
    ctx.forEach("objects", [&](const Cursor& c) { linkObject(ctx, c, ctx.objects.at(c["id"].string())); });
    checkObjectCycles(ctx);
    // Index i pairs a record with the node made for it, so ctx.nodes must hold one entry per
    // record, in list order.
    ctx.forEachIndexed("nodes", [&](const Cursor& c, size_t i) { fillNode(ctx, c, ctx.nodes[i]); });
    checkTargetChains(ctx);
    if (root.has("root"))
        readRoot(ctx, root["root"]);
    ctx.forEach("plugins", [&](const Cursor& c) { scene->pluginRecords().push_back(ctx.pluginData(c)); });
    // An absolute path keeps the source list valid after a change of working directory. The
    // document comes first in it, then the binary files in the set's sorted order.
    const fs::path document = fs::absolute(file).lexically_normal();
    std::set<std::string> binaries;
    collectBinaryFiles(doc, document.parent_path(), binaries);
    std::vector<std::string> sources{document.string()};
    sources.insert(sources.end(), binaries.begin(), binaries.end());
    scene->setSourceFiles(std::move(sources));
    return scene;
}

std::unique_ptr<Scene> loadScene(const std::string& path, const PluginHooks* hooks) {
    // A folder opens as a stream that reads nothing, which would pass for a file that is not JSON.
    std::error_code ec;
    // The error_code form returns false for a missing path instead of throwing, which leaves that
    // case to the open check below.
    if (fs::is_directory(path, ec))
        throw DocumentError(path, "", "is a folder, not a scene document");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw DocumentError(path, "", "cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw DocumentError(path, "", "cannot read the file");
    // The parsed value is a temporary that lives until readScene returns, as long as the cursors
    // pointing into it are needed.
    return readScene(parseDocumentJson(text.str(), path), path, hooks);
}

} // namespace workbench
