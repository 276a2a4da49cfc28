/*
 * Converts an exported scene description into a DotScene file with the same base name.
 * writeDotSceneBeside reads the description, has entityMaterials look up one material per entity
 * in the written meshes, builds the whole document in memory and only then replaces the target.
 * The exception types it lists become the returned message; others pass to the caller.
 */
#include "workbench/cli/dotscene_export.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include <OGRE/Ogre.h>

#include "host/io/file_replacement.h"
#include "sceneloader/dotscene_writer.h"
#include "sceneloader/scene_loader.h"
#include "workbench/cli/text_file.h"
#include "workbench/cli/written_meshes.h"

namespace workbench {

namespace fs = std::filesystem;

namespace {

// The material every submesh of the mesh names, or empty when they differ (or it cannot be
// read: the entity then keeps whatever its mesh has).
std::string singleMaterial(WrittenMeshes& meshes, const std::string& meshFile) {
    try {
        // The set merges repeats: submeshes naming Stone and Stone leave one entry and give Stone,
        // while Stone and Wood leave two and give an empty result, as does a mesh without
        // submeshes.
        std::set<std::string> names;
        for (const WrittenSubmesh& sub : meshes.read(meshFile, false).submeshes)
            names.insert(sub.material);
        return names.size() == 1 ? *names.begin() : std::string();
    } catch (const Ogre::Exception&) {
        return {};
    }
}

std::map<std::string, std::string> entityMaterials(const sceneloader::SceneDescription& scene,
                                                   const fs::path& folder) {
    WrittenMeshes meshes(folder.string());
    std::map<std::string, std::string> materials;
    std::map<std::string, std::string> byMesh;
    for (const sceneloader::EntityDesc& e : scene.entities) {
        // Empty answers are kept in byMesh too, so a mesh shared by many entities is looked up
        // once even when it has no single material.
        auto known = byMesh.find(e.meshFile);
        if (known == byMesh.end())
            known = byMesh.emplace(e.meshFile, singleMaterial(meshes, e.meshFile)).first;
        if (!known->second.empty())
            materials[e.node.name] = known->second;
    }
    return materials;
}

} // namespace

std::string dotSceneFileFor(const std::string& osmPath) {
    return fs::path(osmPath).replace_extension(".scene").string();
}

std::string writeDotSceneBeside(const std::string& osmPath) {
    const std::string target = dotSceneFileFor(osmPath);
    try {
        sceneloader::SceneDescription scene = sceneloader::readSceneDescription(osmPath);
        sceneloader::DotSceneOptions options;
        // Made absolute first, because a bare name such as level.osm has an empty parent path.
        options.entityMaterials = entityMaterials(scene, fs::absolute(osmPath).parent_path());
        const std::string document = sceneloader::dotSceneDocument(scene, options);
        replaceFileAtomically(target, [&](const std::string& temporary) { writeText(temporary, document); });
        return {};
    } catch (const sceneloader::SceneFileError& e) {
        return std::string("no DotScene file: ") + e.what();
    } catch (const std::system_error& e) {
        return e.what();
    } catch (const Ogre::Exception& e) {
        return target + ": " + e.getDescription();
    }
}

} // namespace workbench
