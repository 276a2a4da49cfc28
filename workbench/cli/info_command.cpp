/*
 * Prints what a scene holds: animation range, nodes by kind, meshes, materials and modifiers. The
 * info command opens a document or model and passes the scene to the printing function, which the
 * import command also uses after saving. Opening goes through a helper shared with other commands,
 * which reports errors and returns null, so each caller picks its own exit code. Nodes and meshes
 * are taken from the scene's node list, materials and modifiers from the objects it owns.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <system_error>

#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "workbench/cli/commands.h"
#include "workbench/cli/engine_material_summary.h"
#include "workbench/document/scene_document.h"
#include "workbench/import/model_import.h"
#include "workbench/import/scene_source.h"
#include "workbench/import/texture_scratch_folder.h"
#include "workbench/scene/derived_object.h"
#include "workbench/scene/node_kind.h"
#include "workbench/scene/plugin_data.h"

namespace workbench {

namespace {

// Plug-in objects by the name their class descriptor gives; a placeholder says whose it is.
std::string className(Animatable* a) {
    if (dynamic_cast<HasPluginData*>(a)) {
        // With a 64-bit unsigned long the longest text is 46 characters, two numbers of 16 hex
        // digits and 14 around them, so it fits with its terminator. A longer format needs a
        // larger buffer.
        char id[48];
        std::snprintf(id, sizeof id, "class (0x%lX, 0x%lX)", static_cast<unsigned long>(a->ClassID().PartA()),
                      static_cast<unsigned long>(a->ClassID().PartB()));
        return a->GetClassName() + ", " + id;
    }
    if (ClassDesc* cd = GetClassDirectory().FindClass(a->SuperClassID(), a->ClassID()))
        return cd->ClassName();
    // Reached when the class directory has no descriptor for this pair of superclass and class ID;
    // the object then names itself.
    return a->GetClassName();
}

// The four known class IDs get short fixed names, and a multi material with three sub-materials
// reads "multi, 3 places". Other materials go through className, so a plug-in's material shows its
// descriptor's name.
std::string materialKind(Mtl* m) {
    const Class_ID id = m->ClassID();
    if (id == DMTL_CLASS_ID)
        return "standard";
    if (id == MULTI_CLASS_ID)
        return "multi, " + std::to_string(m->NumSubMtls()) + " places";
    if (id == MIXMAT_CLASS_ID)
        return "blend";
    if (id == BAKE_SHELL_CLASS_ID)
        return "shell";
    return className(m);
}

} // namespace

void describeScene(Scene& scene, std::ostream& out) {
    const Interval r = scene.animationRange();
    const int tpf = scene.ticksPerFrame();
    // Ticks become frames by integer division, which drops a partial frame: at 160 ticks per
    // frame, ticks 0 to 16100 print as frames 0 to 100. The exact ticks follow in brackets.
    out << "Animation: frames " << r.Start() / tpf << " to " << r.End() / tpf << " at " << scene.frameRate()
        << " fps (ticks " << r.Start() << " to " << r.End() << ")\n";

    // The map sorts the kinds by name, so the line doesn't depend on the order of the nodes.
    std::map<std::string, int> kinds;
    for (SceneNode* n : scene.nodes())
        ++kinds[nodeKind(*n)];
    out << "Nodes: " << scene.nodes().size();
    // The first separator opens the bracket and later ones are commas. With no nodes neither is
    // printed, and the closing bracket is left out too.
    const char* sep = " (";
    for (const auto& [kind, count] : kinds) {
        out << sep << kind << " " << count;
        sep = ", ";
    }
    out << (kinds.empty() ? "" : ")") << "\n";

    out << "Meshes:\n";
    // Instances are told by pointer: nodes that evaluate to the same object at time 0 share a
    // mesh. The first one in node order is listed plainly, later ones are marked as instances.
    // Nodes that evaluate to something other than a TriObject are skipped.
    std::set<Object*> seen;
    for (SceneNode* n : scene.nodes()) {
        auto* tri = dynamic_cast<TriObject*>(n->EvalWorldState(0).obj);
        if (!tri)
            continue;
        const bool instance = !seen.insert(tri).second;
        out << "  " << n->GetName() << ": " << tri->GetMesh().getNumVerts() << " vertices, "
            << tri->GetMesh().getNumFaces() << " faces" << (instance ? " (instance)" : "") << "\n";
    }

    std::vector<Mtl*> materials;
    std::map<std::string, int> modifiers;
    for (ReferenceTarget* t : scene.owned()) {
        if (auto* m = dynamic_cast<Mtl*>(t))
            materials.push_back(m);
        else if (auto* mod = dynamic_cast<Modifier*>(t))
            ++modifiers[className(mod)];
    }
    out << "Materials: " << materials.size() << "\n";
    for (Mtl* m : materials) {
        out << "  " << m->GetName() << " (" << materialKind(m) << ")\n";
        describeEngineMaterial(*m, out, 4);
    }
    out << "Modifiers: ";
    if (modifiers.empty())
        out << "none";
    sep = "";
    for (const auto& [name, count] : modifiers) {
        out << sep << name << " " << count;
        sep = ", ";
    }
    out << "\n";
}

// Null means the error has already been printed under the command's name, so callers only choose
// an exit code. Other exception types pass through to the caller.
std::unique_ptr<Scene> openSceneFor(const char* command, const std::string& path,
                                    const ImportOptions& options) {
    try {
        return openScene(path, options, std::cerr);
    } catch (const DocumentError& e) {
        std::cerr << "workbench " << command << ": " << e.what() << "\n";
    } catch (const ImportError& e) {
        std::cerr << "workbench " << command << ": " << e.what() << "\n";
    }
    return nullptr;
}

void registerInfoCommand(CLI::App& app, int& exitCode) {
    CLI::App* cmd =
        app.add_subcommand("info", "Summarise a scene document or a model: nodes, meshes, materials, "
                                   "modifiers and the animation range");
    auto path = std::make_shared<std::string>();
    cmd->add_option("SCENE", *path,
                    "the scene document (.json) or a model to import (any format Assimp reads)")
        ->required();
    auto timeLimit = std::make_shared<int>();
    addImportTimeLimitOption(*cmd, *timeLimit);
    cmd->callback([path, timeLimit, &exitCode] {
        // Embedded textures of a model go to a scratch folder: a summary writes nothing.
        std::unique_ptr<TextureScratchFolder> scratch;
        // The folder must exist before the scene is opened, since its path goes into the import
        // options. Failing to create it ends the command with 2, like an unreadable scene.
        try {
            scratch = std::make_unique<TextureScratchFolder>("info");
        } catch (const std::system_error& e) {
            std::cerr << "workbench info: " << e.what() << "\n";
            exitCode = 2;
            return;
        }
        // The scene's scope is this if statement, so it is destroyed before the scratch folder
        // declared above it.
        if (std::unique_ptr<Scene> scene = openSceneFor(
                "info", *path, ImportOptions{scratch->path(), std::chrono::seconds(*timeLimit)})) {
            std::cout << "Scene: " << *path << "\n";
            describeScene(*scene, std::cout);
            exitCode = 0;
        } else {
            exitCode = 2;
        }
    });
}

} // namespace workbench
