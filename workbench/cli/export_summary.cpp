#include "workbench/cli/export_summary.h"

#include <cstdint>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <system_error>

#include <time.h>

#include "host/scene/object.h"

namespace workbench {

namespace fs = std::filesystem;

namespace {

// The triangles of an engine mesh file as written (binary, native byte order): the index count
// of each submesh of the base level over 3. Chunks are an unsigned short id and an unsigned
// 32-bit size that includes this 6-byte header; the file header chunk has a version string and
// no size. 0 for what does not read as a mesh file.
long long meshFileTriangles(const fs::path& file) {
    constexpr std::uint16_t headerChunk = 0x1000, meshChunk = 0x3000, submeshChunk = 0x4000;
    std::ifstream in(file, std::ios::binary);
    auto read = [&in](auto& value) {
        return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
    };
    std::uint16_t id = 0;
    std::string version;
    if (!read(id) || id != headerChunk || !std::getline(in, version))
        return 0;
    std::uint32_t size = 0;
    bool skeletal = false;
    if (!read(id) || id != meshChunk || !read(size) || !read(skeletal))
        return 0;
    long long triangles = 0;
    for (std::streamoff at = in.tellg(); read(id) && read(size) && size >= 6; at += size, in.seekg(at)) {
        if (id != submeshChunk)
            continue;
        std::string material;
        bool shared = false;
        std::uint32_t indexCount = 0;
        if (!std::getline(in, material) || !read(shared) || !read(indexCount))
            return triangles;
        triangles += indexCount / 3;
    }
    return triangles;
}

int materialDefinitions(const fs::path& file) {
    std::ifstream in(file);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("material ", 0) == 0)
            ++count;
    return count;
}

std::chrono::nanoseconds sinceEpoch(const timespec& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

} // namespace

fs::file_time_type exportStartTime() {
    // The precise clock is read after the file clock, so the lag subtracted is never too small.
    timespec coarse{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &coarse);
    const fs::file_time_type now = fs::file_time_type::clock::now();
    timespec precise{};
    ::clock_gettime(CLOCK_REALTIME, &precise);
    return now -
           std::chrono::duration_cast<fs::file_time_type::duration>(sinceEpoch(precise) - sinceEpoch(coarse));
}

ExportSummary summarizeExport(Scene& scene, bool selectedOnly, const fs::path& folder,
                              fs::file_time_type since, double seconds) {
    ExportSummary s;
    s.seconds = seconds;
    for (SceneNode* node : scene.nodes()) {
        if (selectedOnly && !node->selected())
            continue;
        Object* object = node->EvalWorldState(0).obj;
        if (!object)
            continue;
        const SClass_ID kind = object->SuperClassID();
        if (kind != GEOMOBJECT_CLASS_ID && kind != CAMERA_CLASS_ID && kind != LIGHT_CLASS_ID)
            continue;
        ++s.objects;
    }
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        if (!e.is_regular_file(ec) || e.last_write_time(ec) < since)
            continue;
        ++s.files;
        const std::string ext = e.path().extension().string();
        if (ext == ".mesh") {
            ++s.meshes;
            s.triangles += meshFileTriangles(e.path());
        } else if (ext == ".material")
            s.materials += materialDefinitions(e.path());
    }
    return s;
}

std::string describe(const ExportSummary& s) {
    std::ostringstream out;
    out << "Exported " << s.objects << " objects, " << s.meshes << " meshes, " << s.triangles
        << " triangles, " << s.materials << " materials, " << s.files << " files in " << std::fixed
        << std::setprecision(3) << s.seconds << " s";
    return out.str();
}

} // namespace workbench
