#include "workbench/cli/export_depfile.h"

#include <fstream>
#include <set>
#include <system_error>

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
    if (!map || !seen.insert(map).second)
        return;
    if (map->ClassID() == BMTEX_CLASS_ID)
        names.insert(static_cast<BitmapTex*>(map)->GetMapName());
    for (int i = 0; i < map->NumSubTexmaps(); ++i)
        collectBitmaps(map->GetSubTexmap(i), names, seen);
}

void collectBitmaps(Mtl* material, std::set<std::string>& names, std::set<MtlBase*>& seen) {
    if (!material || !seen.insert(material).second)
        return;
    for (int i = 0; i < material->NumSubTexmaps(); ++i)
        collectBitmaps(material->GetSubTexmap(i), names, seen);
    for (int i = 0; i < material->NumSubMtls(); ++i)
        collectBitmaps(material->GetSubMtl(i), names, seen);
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

std::vector<std::string> exportInputs(Scene& scene, fs::file_time_type since) {
    std::set<std::string> inputs(scene.sourceFiles().begin(), scene.sourceFiles().end());
    std::set<std::string> bitmaps;
    std::set<MtlBase*> seen;
    for (SceneNode* node : scene.nodes())
        collectBitmaps(node->GetMtl(), bitmaps, seen);
    for (const std::string& name : bitmaps) {
        const std::string found = scene.resolveBitmap(name);
        std::error_code ec;
        if (found.empty())
            continue;
        const fs::file_time_type written = fs::last_write_time(found, ec);
        if (!ec && written < since)
            inputs.insert(fs::absolute(found, ec).lexically_normal().string());
    }
    return {inputs.begin(), inputs.end()};
}

std::string depfileText(const std::string& target, const std::vector<std::string>& inputs) {
    std::string text = escaped(target) + ":";
    for (const std::string& input : inputs)
        text += " \\\n  " + escaped(input);
    return text + "\n";
}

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
