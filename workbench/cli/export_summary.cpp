#include "workbench/cli/export_summary.h"

#include <fstream>
#include <iomanip>
#include <sstream>
#include <system_error>

#include <time.h>

#include "host/scene/object.h"

namespace workbench {

namespace fs = std::filesystem;

namespace {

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
        if (auto* tri = dynamic_cast<TriObject*>(object))
            s.triangles += tri->GetMesh().getNumFaces();
    }
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        if (!e.is_regular_file(ec) || e.last_write_time(ec) < since)
            continue;
        ++s.files;
        const std::string ext = e.path().extension().string();
        if (ext == ".mesh")
            ++s.meshes;
        else if (ext == ".material")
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
