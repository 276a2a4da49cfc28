/*
 * Builds a JSON account of one export from what is on disk and from the run's messages.
 * snapshotFolder must be called before the export; exportReport later compares the output folder
 * with that snapshot to tell written files from leftovers, reads the finished scene file and its
 * meshes, and adds warnings and timings. writeExportReport wraps this, turning the failures it
 * expects into a returned text and replacing the report file only with complete content.
 */
#include "workbench/cli/export_report.h"

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include <sys/stat.h>

#include <OGRE/OgreException.h>

#include "host/io/file_replacement.h"
#include "sceneloader/scene_description.h"
#include "sceneloader/scene_file_error.h"
#include "workbench/cli/text_file.h"
#include "workbench/cli/written_meshes.h"

namespace workbench {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json vector3(const Ogre::Vector3& v) {
    return json::array({v.x, v.y, v.z});
}

// Keys are reported as a count, not one by one.
json nodeAnimations(const sceneloader::NodeDesc& node) {
    json animations = json::array();
    for (const sceneloader::NodeAnimationDesc& a : node.animations)
        animations.push_back({{"name", a.name}, {"length", a.length}, {"keys", a.keys.size()}});
    return animations;
}

// "files" starts empty and is filled only for entities. A node without a parent gets null, not an
// empty name.
json placedObject(const sceneloader::NodeDesc& node, const char* kind) {
    json object = {{"name", node.name},
                   {"kind", kind},
                   {"files", json::array()},
                   {"nodeAnimations", nodeAnimations(node)}};
    object["parent"] = node.parent.empty() ? json(nullptr) : json(node.parent);
    return object;
}

// The mesh part of an entity: submeshes, bounds, materials and skeleton of its mesh file.
void describeMesh(json& object, const WrittenMesh& mesh) {
    json submeshes = json::array();
    std::vector<std::string> materials;
    for (const WrittenSubmesh& s : mesh.submeshes) {
        submeshes.push_back({{"material", s.material},
                             {"vertices", s.vertices},
                             {"indices", s.indices},
                             {"triangles", s.triangles},
                             {"indexBits", s.indexBits}});
        // The linear search keeps the order of first use: submeshes with rock, moss, rock list the
        // materials rock, moss, while "submeshes" still has three entries.
        if (std::find(materials.begin(), materials.end(), s.material) == materials.end())
            materials.push_back(s.material);
    }
    object["submeshes"] = submeshes;
    object["materials"] = materials;
    // An empty box has no usable corners, and a mesh that was not read has no submeshes; both give
    // null instead of made-up numbers.
    object["bounds"] =
        mesh.bounds.isNull() || mesh.submeshes.empty()
            ? json(nullptr)
            : json{{"min", vector3(mesh.bounds.getMinimum())}, {"max", vector3(mesh.bounds.getMaximum())}};
    if (mesh.skeletonFile.empty()) {
        object["skeleton"] = nullptr;
        return;
    }
    json animations = json::array();
    for (const WrittenAnimation& a : mesh.animations)
        animations.push_back({{"name", a.name}, {"length", a.length}});
    object["skeleton"] = {{"file", mesh.skeletonFile}, {"bones", mesh.bones}, {"animations", animations}};
}

// What a file's stat says of its identity and last write; none for what is not a regular file.
std::optional<std::array<long long, 5>> fileStamp(const fs::path& path) {
    // stat follows symbolic links, so a link to a regular file is stamped as its target.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    auto ns = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
    // Several fields together catch what one would miss: a file replaced by renaming has another
    // inode, and one rewritten with its old modification time put back still has a new change
    // time.
    return std::array<long long, 5>{static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                                    static_cast<long long>(st.st_size), ns(st.st_ctim), ns(st.st_mtim)};
}

// A regular file that is new since the snapshot, or no longer the file it was.
bool writtenSince(const FolderSnapshot& before, const fs::path& file) {
    const auto stamp = fileStamp(file);
    if (!stamp)
        return false;
    const auto was = before.files.find(file.filename().string());
    // Needs the file in the same folder the snapshot was taken of, as only the bare name is
    // compared.
    return was == before.files.end() || was->second != *stamp;
}

} // namespace

json logWarnings(const std::string& log) {
    json warnings = json::array();
    // The object named last applies to the warnings that follow it; warnings before the first such
    // line get null.
    json object = nullptr;
    std::istringstream lines(log);
    const std::string exporting = "Exporting Object: ";
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Tested before the indentation is removed, so an indented "Exporting Object: " line does
        // not change the current object.
        if (line.rfind(exporting, 0) == 0) {
            object = line.substr(exporting.size());
            continue;
        }
        const std::size_t text = line.find_first_not_of(" \t");
        if (text == std::string::npos)
            continue;
        line.erase(0, text);
        // Drops the 9 characters of "Warning: ", so "  Warning: no UVs" after "Exporting Object:
        // Box" gives object "Box" and text "no UVs". Exception lines keep their full text, since
        // their opening words carry information.
        if (line.rfind("Warning: ", 0) == 0)
            warnings.push_back({{"object", object}, {"text", line.substr(9)}});
        else if (line.rfind("Caught exception in ", 0) == 0 ||
                 line.rfind("Unhandled Exception while", 0) == 0)
            warnings.push_back({{"object", object}, {"text", line}});
    }
    return warnings;
}

FolderSnapshot snapshotFolder(const fs::path& folder) {
    FolderSnapshot snapshot;
    std::error_code ec;
    // Looks at the folder itself, not its subfolders. If the folder cannot be opened the snapshot
    // is empty, and every regular file found later counts as written.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (const auto stamp = fileStamp(it->path()))
            snapshot.files.emplace(it->path().filename().string(), *stamp);
    return snapshot;
}

json exportReport(const ReportedRun& run) {
    // Made absolute first because a bare "a.osm" has an empty parent path, which could not be
    // listed.
    const fs::path osm = fs::absolute(run.output);
    const fs::path folder = osm.parent_path();
    const sceneloader::SceneDescription scene = sceneloader::readSceneDescription(osm.string());

    std::set<std::string> written;
    json files = json::array();
    // Not by time: a file an earlier run left can carry any time (restored from a cache, written
    // a moment before this run began, a clock set back), and a run without "Export Meshes" links
    // such files without writing them.
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (writtenSince(run.before, e.path())) {
            written.insert(e.path().filename().string());
            files.push_back({{"name", e.path().filename().string()}, {"bytes", e.file_size()}});
        }
    // Directory order is unspecified; sorting by name makes reports comparable between runs.
    std::sort(files.begin(), files.end(), [](const json& a, const json& b) { return a["name"] < b["name"]; });

    json objects = json::array();
    WrittenMeshes meshes(folder.string());
    std::map<std::string, std::string> firstUser; // mesh file -> the entity that wrote it
    for (const sceneloader::EntityDesc& e : scene.entities) {
        json object = placedObject(e.node, "entity");
        object["meshFile"] = e.meshFile;
        object["hidden"] = e.hidden;
        // emplace leaves an existing entry alone, so `first` is the earliest user either way. If A
        // and B share Box.mesh, A gets "instanceOf" null and B gets "A".
        auto [first, fresh] = firstUser.emplace(e.meshFile, e.node.name);
        object["instanceOf"] = fresh ? json(nullptr) : json(first->second);
        // Without "Export Meshes" the scene file names meshes the run did not write.
        const WrittenMesh mesh =
            fs::is_regular_file(folder / e.meshFile) ? meshes.read(e.meshFile) : WrittenMesh{};
        describeMesh(object, mesh);
        // Files are credited to the first user only, and only if this run wrote them, so shared
        // meshes are not listed twice and leftovers are not claimed.
        if (fresh)
            for (const std::string& file : {e.meshFile, mesh.skeletonFile, e.meshFile + ".material"})
                if (!file.empty() && written.count(file))
                    object["files"].push_back(file);
        objects.push_back(object);
    }
    for (const sceneloader::CameraDesc& c : scene.cameras) {
        json object = placedObject(c.node, "camera");
        object["fov"] = c.fov;
        objects.push_back(object);
    }
    for (const sceneloader::LightDesc& l : scene.lights)
        objects.push_back(placedObject(l.node, "light"));

    // Messages from loading come first and have no object, as they precede the export of objects.
    // Their prefix is lower case, unlike the one in the log.
    json warnings = json::array();
    std::istringstream load(run.loadMessages);
    for (std::string line; std::getline(load, line);)
        if (line.rfind("warning: ", 0) == 0)
            warnings.push_back({{"object", nullptr}, {"text", line.substr(9)}});
    for (const json& w : logWarnings(run.log))
        warnings.push_back(w);
    json stages = json::array();
    for (const auto& [name, seconds] : run.stages)
        stages.push_back({{"name", name}, {"seconds", seconds}});
    return {{"format", "tallow-export-report"},
            {"version", 1},
            {"scene", run.scene},
            {"output", run.output},
            {"options", run.options},
            {"objects", objects},
            {"files", files},
            {"warnings", warnings},
            {"stages", stages}};
}

std::string writeExportReport(const std::string& path, const ReportedRun& run) {
    try {
        // Host names need not be UTF-8; JSON text must be: a byte that is not becomes U+FFFD.
        const std::string text = exportReport(run).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
        replaceFileAtomically(path, [&](const std::string& temporary) { writeText(temporary, text); });
        return {};
    } catch (const sceneloader::SceneFileError& e) {
        return std::string("no report: ") + e.what();
    } catch (const Ogre::Exception& e) {
        return "no report: " + e.getDescription();
    } catch (const std::system_error& e) {
        return e.what();
    }
}

} // namespace workbench
