#include "workbench/cli/export_summary.h"

#include <fstream>
#include <iomanip>
#include <sstream>
#include <system_error>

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

} // namespace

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
