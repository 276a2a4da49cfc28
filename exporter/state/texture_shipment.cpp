/*
 * Turns the texture names used by materials into file names for the export and puts the files
 * there. A call to place() strips the stored name to its file part, looks the file up, and reuses
 * the name already given to that source or picks a free one, then hands the pair to deliver(). The
 * two maps are filled together, so a source keeps one name and a name stands for one source.
 * Failures become warnings in the log, and the caller still gets a name to write.
 */
#include "exporter/state/texture_shipment.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "exporter/state/export_log.h"
#include "host/io/file_replacement.h"
#include "host/scene/texmap.h"

namespace fs = std::filesystem;

namespace {

// The file name part of a name the host stores; '\\' and '/' both separate.
std::string bareName(const std::string& stored) {
    const std::size_t slash = stored.find_last_of("/\\");
    return slash == std::string::npos ? stored : stored.substr(slash + 1);
}

// Compares sizes first, so files of different length are told apart without reading them.
bool sameContent(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec)
        return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    // The four-iterator form of equal also yields false when one stream ends before the other.
    return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(y), std::istreambuf_iterator<char>());
}

} // namespace

TextureShipment::TextureShipment(std::string folder, TextureHandling handling, ExportLog* log,
                                 std::vector<std::string> resourceFolders)
    : folder_(std::move(folder)), handling_(handling), log_(log),
      resourceFolders_(std::move(resourceFolders)) {}

// The host's own lookup wins. Only then are the resource folders tried in their given order by
// file name alone, and the first regular file is taken. Empty means not found.
std::string TextureShipment::find(const std::string& storedName, const std::string& bare) const {
    BitmapInfo info;
    info.SetName(storedName);
    std::string found;
    if (BMMGetFullFilename(&info, found))
        return found;
    std::error_code ec;
    for (const std::string& folder : resourceFolders_)
        if (fs::is_regular_file(fs::path(folder) / bare, ec))
            return (fs::path(folder) / bare).string();
    return {};
}

void TextureShipment::warn(const std::string& text) {
    if (log_)
        log_->logMessage("Warning: " + text + "\r\n", Ogre::LML_WARNING);
}

// Numbers from 2 until a name is unused in this export: with "brick.tga" and "brick_2.tga" taken,
// the result is "brick_3.tga". Files already in the folder are not considered here; deliver()
// deals with them.
std::string TextureShipment::freeName(const std::string& bare) const {
    if (!sources_.count(bare))
        return bare;
    const fs::path path(bare);
    const std::string stem = path.stem().string(), extension = path.extension().string();
    for (int n = 2;; ++n) {
        std::string name = stem + "_" + std::to_string(n) + extension;
        if (!sources_.count(name))
            return name;
    }
}

std::string TextureShipment::place(const std::string& storedName, const std::string& materialName) {
    const std::string bare = bareName(storedName);
    if (bare.empty())
        return bare;
    const std::string found = find(storedName, bare);
    if (found.empty()) {
        if (missing_.insert(materialName + "\n" + storedName).second)
            warn("material '" + materialName + "' names the texture '" + storedName +
                 "', which is not found beside the scene, beside the model, along the map paths or in "
                 "the host's resource locations");
        return bare;
    }
    std::error_code ec;
    // Resolves links and dots so that one file reached by two paths counts as one source. If that
    // fails, the path as found serves as the key.
    fs::path canonical = fs::weakly_canonical(found, ec);
    const std::string source = (ec ? fs::path(found) : canonical).string();
    if (auto known = names_.find(source); known != names_.end())
        return known->second;
    const std::string name = freeName(bare);
    // Recorded before delivery, so the name stays assigned, and placed() lists it, even when
    // nothing is written.
    sources_[name] = source;
    names_[source] = name;
    deliver(source, name);
    return name;
}

void TextureShipment::deliver(const std::string& source, const std::string& name) {
    if (handling_ == TextureHandling::none || folder_.empty())
        return;
    const fs::path target = fs::path(folder_) / name;
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link still counts as existing.
    const bool exists = fs::exists(fs::symlink_status(target, ec));
    const bool isLink = fs::is_symlink(fs::symlink_status(target, ec));
    // The source itself (an embedded texture the import wrote here, or a scene kept in the
    // export folder), or what an earlier run of the same kind placed.
    if (exists && !isLink && fs::equivalent(source, target, ec))
        return;
    if (handling_ == TextureHandling::link && isLink && fs::read_symlink(target, ec) == fs::path(source))
        return;
    if (handling_ == TextureHandling::copy && exists && !isLink && sameContent(source, target))
        return;
    // Only a different file of that name is worth a word: a link to the source or a copy of it
    // is what an earlier run placed.
    if (exists && !(isLink ? fs::equivalent(source, target, ec) : sameContent(source, target)))
        warn("the texture file '" + target.string() + "' is replaced by '" + source + "'");
    try {
        // create_symlink fails on an existing path, so whatever stands at the temporary one is
        // removed first.
        replaceFileAtomically(target.string(), [&](const std::string& temporary) {
            fs::remove(temporary);
            if (handling_ == TextureHandling::link)
                fs::create_symlink(source, temporary);
            else
                fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
        });
    } catch (const std::exception& e) {
        warn("the texture '" + source + "' cannot be placed beside the export: " + e.what());
    }
}
