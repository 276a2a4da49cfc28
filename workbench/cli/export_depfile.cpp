/*
 * Gathers the files an export reads and writes them out as one Make rule. exportInputs starts with
 * the scene's own source files, adds the program scripts and shader sources reached through
 * resources.cfg, then walks the nodes' materials for bitmap names and turns those into paths. One
 * std::set takes the paths from these steps, which gives the sorted, repeat-free list that
 * depfileText formats and writeDepfile puts on disk.
 */
#include "workbench/cli/export_depfile.h"

#include <fstream>
#include <regex>
#include <set>
#include <system_error>

#include <OGRE/OgreConfigFile.h>
#include <OGRE/OgreException.h>

#include "common/gesso_objects.h"
#include "host/io/file_replacement.h"
#include "host/scene/material.h"
#include "host/scene/texmap.h"
#include "workbench/cli/text_file.h"
#include "workbench/scene/scene.h"

namespace workbench {

namespace fs = std::filesystem;

namespace {

// Every bitmap name below `map`, whose sub-maps may nest.
void collectBitmaps(Texmap* map, std::set<std::string>& names, std::set<MtlBase*>& seen) {
    // The shared `seen` set makes a map used by several materials cost one visit, and ends the
    // recursion if maps refer back to each other. Empty slots arrive here as null.
    if (!map || !seen.insert(map).second)
        return;
    // The class ID has to be tested before the cast, as static_cast checks nothing at run time.
    // Other maps count as bitmaps only if they offer the texture unit interface.
    if (map->ClassID() == BMTEX_CLASS_ID)
        names.insert(static_cast<BitmapTex*>(map)->GetMapName());
    else if (auto* unit = static_cast<gesso::ITextureUnitBitmap*>(
                 map->GetInterface(gesso::TEXTURE_UNIT_BITMAP_INTERFACE_ID)))
        names.insert(unit->bitmapFileName());
    for (int i = 0; i < map->NumSubTexmaps(); ++i)
        collectBitmaps(map->GetSubTexmap(i), names, seen);
}

void collectBitmaps(Mtl* material, std::set<std::string>& names, std::set<MtlBase*>& seen) {
    if (!material || !seen.insert(material).second)
        return;
    for (int i = 0; i < material->NumSubTexmaps(); ++i)
        collectBitmaps(material->GetSubTexmap(i), names, seen);
    // Sub-materials come back to this overload, the maps above go to the Texmap one; both share
    // `names` and `seen`.
    for (int i = 0; i < material->NumSubMtls(); ++i)
        collectBitmaps(material->GetSubMtl(i), names, seen);
}

// The file-system locations of the host root's resources.cfg, as the export adds them.
std::vector<fs::path> resourceFolders(const std::string& rootDir) {
    std::error_code ec;
    const fs::path cfg = fs::path(rootDir) / "resources.cfg";
    std::vector<fs::path> folders;
    if (rootDir.empty() || !fs::is_regular_file(cfg, ec))
        return folders;
    try {
        // Relative locations are taken from the folder of resources.cfg, not the working
        // directory: with /opt/host/resources.cfg, "../shared" becomes /opt/shared.
        Ogre::ConfigFile file;
        file.load(cfg.string());
        for (const auto& [section, settings] : file.getSettingsBySection())
            for (const auto& [type, location] : settings)
                if (type == "FileSystem")
                    folders.push_back(fs::absolute(fs::path(location).is_absolute()
                                                       ? fs::path(location)
                                                       : cfg.parent_path() / location,
                                                   ec)
                                          .lexically_normal());
    } catch (const Ogre::Exception&) {
        // A config that cannot be loaded yields no folders at all, not the ones read so far.
        return {};
    }
    return folders;
}

// The program declarations the export reads from the host root's resources.cfg, and the
// sources they name.
void collectProgramFiles(const std::string& rootDir, const std::vector<fs::path>& folders,
                         std::set<std::string>& inputs) {
    std::error_code ec;
    const fs::path cfg = fs::path(rootDir) / "resources.cfg";
    if (rootDir.empty() || !fs::is_regular_file(cfg, ec))
        return;
    inputs.insert(fs::absolute(cfg, ec).lexically_normal().string());
    // Takes the first word after a leading "source": "  source blur.frag" gives "blur.frag", while
    // a line starting with "//" does not match.
    const std::regex source(R"(^\s*source\s+(\S+))");
    std::vector<std::string> sources;
    for (const fs::path& folder : folders)
        for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
            if (!e.is_regular_file(ec) || e.path().extension() != ".program")
                continue;
            inputs.insert(e.path().string());
            std::ifstream script(e.path());
            for (std::string line; std::getline(script, line);)
                if (std::smatch m; std::regex_search(line, m, source))
                    sources.push_back(m[1]);
        }
    // Sources are looked up only after all scripts are read, because one may lie in another folder
    // than its script. The first folder that has the name wins.
    for (const std::string& name : sources)
        for (const fs::path& folder : folders)
            if (fs::is_regular_file(folder / name, ec)) {
                inputs.insert((folder / name).string());
                break;
            }
}

std::string escaped(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#')
            out += '\\';
        else if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

} // namespace

std::vector<std::string> exportInputs(Scene& scene, fs::file_time_type since, const std::string& rootDir) {
    std::set<std::string> inputs(scene.sourceFiles().begin(), scene.sourceFiles().end());
    const std::vector<fs::path> folders = resourceFolders(rootDir);
    collectProgramFiles(rootDir, folders, inputs);
    std::set<std::string> bitmaps;
    std::set<MtlBase*> seen;
    for (SceneNode* node : scene.nodes())
        collectBitmaps(node->GetMtl(), bitmaps, seen);
    for (const std::string& name : bitmaps) {
        // As the export finds textures: as the host does, else in the host's resource locations.
        std::string found = scene.resolveBitmap(name);
        std::error_code ec;
        // Cuts at either kind of slash, so "maps\wood.png" gives "wood.png". Without a slash, npos
        // + 1 wraps to 0 and the whole name stays.
        const std::string bare = name.substr(name.find_last_of("/\\") + 1);
        for (const fs::path& folder : folders)
            if (found.empty() && fs::is_regular_file(folder / bare, ec))
                found = (folder / bare).string();
        if (found.empty())
            continue;
        // A bitmap whose time cannot be read is left out, as is one written exactly at `since`.
        const fs::file_time_type written = fs::last_write_time(found, ec);
        if (!ec && written < since)
            inputs.insert(fs::absolute(found, ec).lexically_normal().string());
    }
    return {inputs.begin(), inputs.end()};
}

// Without inputs the text is just "target:" and a newline; otherwise each input is preceded by a
// backslash that continues the line.
std::string depfileText(const std::string& target, const std::vector<std::string>& inputs) {
    std::string text = escaped(target) + ":";
    for (const std::string& input : inputs)
        text += " \\\n  " + escaped(input);
    return text + "\n";
}

// File-system failures derive from std::system_error, so they come back as text instead of leaving
// this function.
std::string writeDepfile(const std::string& path, const std::string& target,
                         const std::vector<std::string>& inputs) {
    try {
        const std::string text = depfileText(target, inputs);
        replaceFileAtomically(path, [&](const std::string& temporary) { writeText(temporary, text); });
        return {};
    } catch (const std::system_error& e) {
        return e.what();
    }
}

} // namespace workbench
