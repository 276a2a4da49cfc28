/*
 * Builds one engine mesh from the faces welded for a host node, then either writes it to disk or
 * places it in the live scene. The constructor settles whether the object is skinned, clears an
 * earlier mesh of the same name and sets up the weld; the gathering calls then fill that weld and
 * the bone weights. compilemesh runs compileSteps, which makes the skeleton hierarchy, submeshes,
 * bounds and animations before the optional finishing steps. Errors thrown during those steps end
 * in the logs, while errors from construction or gathering reach the caller.
 */
#include "exporter/geometry/mesh_compiler.h"
#include "exporter/geometry/compact_buffers.h"

#include <stdexcept>

#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSkeletonManager.h>

#include "common/viewport_interface.h"
#include "exporter/geometry/mesh_finishing.h"
#include "exporter/geometry/mesh_output.h"
#include "exporter/geometry/submesh_buffers.h"
#include "exporter/geometry/vertex_order.h"
#include "exporter/materials/material_script.h"
#include "exporter/materials/material_table.h"
#include "exporter/state/export_log.h"
#include "exporter/state/file_names.h"
#include "host/scene/node.h"

namespace {

// The null result makes a deformed object export as a static one when animations are off, because
// every later skinning decision starts from this pointer.
std::unique_ptr<HostDeformer> findDeformer(const ExportOptions& options, INode* node) {
    return options.has(ExportFlag::exportAnimations) ? std::make_unique<HostDeformer>(node) : nullptr;
}

// An instance only places an entity of a mesh compiled before; it builds no skeleton.
bool buildsSkeleton(const std::unique_ptr<HostDeformer>& deformer, bool instance) {
    return deformer && deformer->found() && !instance;
}

} // namespace

// Members initialize in the order the class declares them, and weld_ reads transforms_, deformer_
// and materials_, so those three must stay declared before it. The weld asks buildsSkeleton rather
// than skinned() because skeleton_ does not exist yet at that point; both must agree, or positions
// and normals would be placed in different spaces.
MeshCompiler::MeshCompiler(const ExportRun& run, const std::string& meshName, const std::string& entityName,
                           const std::string& sceneNodeName, INode* node, TimeValue time, ExportLog* log,
                           bool instance)
    : run_(run), meshName_(meshName), entityName_(entityName), sceneNodeName_(sceneNodeName), node_(node),
      time_(time), log_(log), instance_(instance), transforms_(readHostTransforms(*node, time)),
      deformer_(findDeformer(run.options, node)), materials_(std::make_unique<MaterialTable>(run, log)),
      weld_(meshName, *materials_,
            MeshPlacement(transforms_, run.options, buildsSkeleton(deformer_, instance)),
            buildsSkeleton(deformer_, instance), log) {
    if (!instance_) {
        // Runs before the skeleton builder is made, so that the old skeleton no longer holds the
        // "_skel" name the builder is given.
        replaceExistingMesh();
    }
    if (buildsSkeleton(deformer_, instance_)) {
        skeleton_ = std::make_unique<SkeletonBuilder>(run_, meshName_ + "_skel", log_);
    }
    if (!instance_) {
        // A skinned mesh's normals are world-oriented like its positions (MeshPlacement).
        int colourFlag = 1;
        // The preset 1 leaves colours on; a _COL_ value of 0 turns them off.
        node_->GetUserPropInt("_COL_", colourFlag);
        weld_.setVertexFormat(NormalTransform(skinned() ? transforms_.object : transforms_.pivot),
                              colourFlag != 0, run_.options.has(ExportFlag::colourAsARGB));
    }
}

// A compile that never ran (the gathering failed) still gives the physique context back.
MeshCompiler::~MeshCompiler() {
    // After a finished compile this is the second release of the same deformer, so
    // HostDeformer::release has to accept repeated calls.
    releaseDeformer();
}

const Ogre::SkeletonPtr& MeshCompiler::skeleton() const {
    // The accessor returns a reference, so the empty case needs an object that outlives the call.
    static const Ogre::SkeletonPtr none;
    return skeleton_ ? skeleton_->skeleton() : none;
}

const std::vector<INode*>& MeshCompiler::boneTable() const {
    static const std::vector<INode*> none;
    return skeleton_ ? skeleton_->boneTable() : none;
}

// Removes what an earlier export left under this name, then registers an empty manual mesh. The
// removal must come first because the engine's manager rejects a second resource with the same
// name. It runs inside the constructor, so the exception for a missing manager goes to whoever
// constructs the compiler and not into compilemesh's handlers.
void MeshCompiler::replaceExistingMesh() {
    if (!run_.engine.meshManager || !run_.engine.skeletonManager) {
        throw std::runtime_error("mesh " + meshName_ + ": no mesh or skeleton manager to build it in");
    }
    const Ogre::String& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    Ogre::MeshPtr old = run_.engine.meshManager->getByName(meshName_, group);
    if (old) {
        if (run_.engine.viewportInterface) {
            run_.engine.viewportInterface->removeSceneNode(node_);
        }
        Ogre::SkeletonPtr oldSkeleton = old->getSkeleton();
        if (!oldSkeleton) {
            // The old mesh may hold no skeleton pointer although one is still registered, so the
            // fallback looks under the name the constructor gives the builder.
            oldSkeleton = run_.engine.skeletonManager->getByName(meshName_ + "_skel", group);
        }
        if (oldSkeleton) {
            oldSkeleton->unload();
            run_.engine.skeletonManager->remove(oldSkeleton->getHandle());
        }
        if (run_.engine.viewportInterface && run_.engine.sceneManager &&
            run_.engine.sceneManager->hasEntity(entityName_)) {
            // The entity goes before its mesh, since it was built from the mesh's submeshes.
            run_.engine.sceneManager->destroyEntity(entityName_);
        }
        old->unload();
        run_.engine.meshManager->remove(old->getHandle());
    }
    mesh_ = run_.engine.meshManager->createManual(meshName_, group);
}

void MeshCompiler::addMaterial(Mtl* material, const std::string& name, DWORD unlit) {
    multiMaterial_ = materials_->addMaterial(material, name, unlit);
    // The weld sorts faces into submeshes by material, so each change of material has to be
    // reported to it before faces arrive.
    weld_.materialsChanged(multiMaterial_);
}

void MeshCompiler::addDefaultMaterial(const std::string& name, DWORD unlit) {
    materials_->addDefaultMaterial(name, unlit);
    multiMaterial_ = false;
    weld_.materialsChanged(multiMaterial_);
}

void MeshCompiler::setSourceVertices(const Point3* vertices, int count) {
    weld_.setSourceVertices(vertices, count);
    if (skinned()) {
        // Weights are kept per source vertex, not per welded output vertex, and
        // buildSubmeshBuffers later receives the whole table. Reading them here also passes every
        // weighted node to ensureBone before compileSteps builds the hierarchy.
        boneWeights_.assign(weld_.sourceCount(), {});
        const HostDeformer::BoneHandle bone = [this](INode* node) { return skeleton_->ensureBone(node); };
        for (int i = 0; i < count; ++i) {
            deformer_->appendWeights(i, bone, boneWeights_[static_cast<std::size_t>(i)], log_);
        }
    }
}

void MeshCompiler::logLine(const std::string& text) const {
    if (log_) {
        log_->logMessage(text);
    }
}

// The result is true on every path, so a caller that must know about a failure has to look at what
// recordFailure stored in the export log.
bool MeshCompiler::compilemesh(const std::string& fileName) {
    fileName_ = fileName;
    try {
        compileSteps();
    } catch (const std::exception& e) {
        logLine("Caught exception in compilemesh()\r\n");
        logLine("Please report it\r\n");
        // After the fixed lines, the cause: the engine log may be as unwritable as the mesh file
        // (a read-only output folder), and the artist needs to know which file and why.
        logLine("Mesh " + meshName_ + ": " + e.what() + "\r\n");
        if (Ogre::LogManager* engineLog = Ogre::LogManager::getSingletonPtr()) {
            engineLog->logError("compilemesh of " + meshName_ + ": " + e.what());
        }
        if (log_) {
            log_->recordFailure(node_->GetName(), "mesh " + meshName_ + ": " + e.what());
        }
    } catch (...) {
        logLine("Caught exception in compilemesh()\r\n");
        logLine("Please report it\r\n");
        if (log_) {
            log_->recordFailure(node_->GetName(), "mesh " + meshName_ + ": an unknown failure");
        }
    }
    // Reached after success and after either handler, so the host context is given back in each
    // case.
    releaseDeformer();
    return true;
}

void MeshCompiler::compileSteps() {
    // An instance compiler has no mesh_, and an object without source vertices has nothing to
    // build; both end here without a file and without an error.
    if (!mesh_ || weld_.sourceCount() == 0) {
        return;
    }
    if (skinned()) {
        skeleton_->buildHierarchy(transforms_.node, deformer_->physique(), node_->GetName());
        linkSkeleton();
    }
    buildSubmeshes();
    // The bounds of the resting mesh come first because growBoundsOverAnimations starts from the
    // box and radius already set on the mesh. Sampling must also precede the growth, which replays
    // the skeleton's animations.
    applyBounds(*mesh_, weld_.bounds(), weld_.maxSquaredLength());
    if (skinned()) {
        skeleton_->sampleAnimations(*node_, skeletonFileName_);
        growBoundsOverAnimations(*mesh_, *skeleton_->skeleton());
    }

    const bool fileExport = run_.options.has(ExportFlag::fileExportRunning);
    if (run_.options.has(ExportFlag::exportMeshes)) {
        // Levels of detail and edge lists refer to vertices by index, so reordering comes before
        // both. Levels precede the edge lists because an engine mesh keeps edge data per level.
        if (run_.options.optimizeVertexOrder) {
            optimizeVertexOrder(mesh_);
        }
        if (run_.options.has(ExportFlag::generateLODs) || node_->UserPropExists("LOD")) {
            generateLods(mesh_, *node_, run_.options.lodSimplifier, log_);
        }
        if (run_.options.has(ExportFlag::buildEdgeList) || nodePropertyOn(*node_, "EDGELIST")) {
            buildEdgeList(*mesh_, log_);
        }
        if (run_.options.has(ExportFlag::buildTangentVectors) || nodePropertyOn(*node_, "TANGENTVECTORS")) {
            buildTangents(*mesh_, weld_.textureSetCount(), log_);
        }
        if (fileExport) {
            writeFiles();
        } else if (run_.engine.liveMode) {
            placeInScene(meshName_);
        }
    } else {
        // With mesh export off the submeshes were still built above, since buildSubmeshes is where
        // this object's materials get compiled.
        if (run_.options.has(ExportFlag::perObjectMaterialFile)) {
            writeOwnMaterialScript();
        }
        // Nothing of this object is kept once its files are written.
        if (fileExport) {
            removeFromManagers();
        }
    }
}

// Chooses the skeleton name stored in the mesh and, for file export, the path beside the mesh
// file. A mesh "Hero" without _SK_ links to "Hero.skeleton"; with _SK_ set to "Biped" it links to
// "Biped.skeleton". It must run before sampleAnimations, which is handed skeletonFileName_.
void MeshCompiler::linkSkeleton() {
    std::string link;
    if (!node_->GetUserPropString("_SK_", link) || link.empty()) {
        link = meshName_;
    }
    // The link names the file as it is written: made safe like every file name from host names.
    mesh_->setSkeletonName(sanitizeFileName(link + ".skeleton"));
    skeletonFileName_ = run_.engine.liveMode ? std::string() : siblingFile(fileName_, link + ".skeleton");
}

void MeshCompiler::buildSubmeshes() {
    // The winding follows what is applied to the host's base mesh for the written positions: the
    // object offset of a static mesh (MeshPlacement); for a skinned one its deformation at time 0
    // (bind transforms times bones) or, without bind transforms, the whole object transform. A
    // static node's own mirroring is left to the engine, which flips the culling of a mirroring
    // node.
    bool mirrored = transforms_.pivot.Parity();
    if (buildsSkeleton(deformer_, instance_)) {
        mirrored = deformer_->mirrorsAtTimeZero().value_or(transforms_.object.Parity());
    }
    const SubmeshFormat format{weld_.colourElement(), weld_.argb(), weld_.textureSetCount(), mirrored};
    const bool sceneManagerFolder = run_.options.has(ExportFlag::exportToSceneManager);
    // The map is walked in ascending key order, so submesh order does not depend on the order in
    // which faces arrived.
    for (auto& entry : weld_.submeshes()) {
        SubmeshBuild& build = entry.second;
        Ogre::SubMesh* sub = buildSubmeshBuffers(*mesh_, build, format, boneWeights_, run_, log_);
        if (materials_->findEntry(build.materialId)) {
            materials_->compileMaterial(build.materialId);
        }
        // A scene manager export prefixes the name, so "stone" becomes "materials/stone".
        // Materials created just to hold such a name are collected in nameCarriers_ for
        // removeFromManagers.
        assignSubmeshMaterial(*sub, (sceneManagerFolder ? "materials/" : "") + build.materialName,
                              run_.engine, nameCarriers_);
    }
}

// Vertex data is checked before the streams are compacted or a file is opened, so a bad value
// stops the export before this mesh is written. Compaction waits until bounds, tangents and the
// other finishing steps are done with the buffers.
void MeshCompiler::writeFiles() {
    requireFiniteVertexData(*mesh_);
    if (run_.options.compactBuffers) {
        compactVertexStreams(*mesh_, !skinned());
    }
    writeMeshFile(*mesh_, fileName_, run_.engine);
    if (run_.options.has(ExportFlag::perObjectMaterialFile)) {
        writeOwnMaterialScript();
    }
    removeFromManagers();
    logLine(" Mesh: " + meshName_ + ".... done \r\n");
}

void MeshCompiler::writeOwnMaterialScript() {
    logLine(" == Material(s) ==\r\n");
    writeMaterialScript(run_, fileName_ + ".material", log_);
}

// Drops this compiler's resources from the engine managers. Resetting mesh_ and clearing
// nameCarriers_ means a further call finds no mesh or carrier to remove twice.
void MeshCompiler::removeFromManagers() {
    if (mesh_) {
        mesh_->unload();
        run_.engine.meshManager->remove(mesh_->getHandle());
        mesh_.reset();
    }
    if (skeleton_) {
        skeleton_->removeFromManager();
    }
    for (const Ogre::MaterialPtr& material : nameCarriers_) {
        run_.engine.materialManager->remove(material);
    }
    nameCarriers_.clear();
}

void MeshCompiler::placeInScene(const std::string& meshName) {
    if (mesh_ && skinned()) {
        Ogre::SkeletonPtr skeleton = skeleton_->skeleton();
        // The built skeleton is handed over directly because it is registered under the "_skel"
        // name, while the mesh's link names a file.
        mesh_->_notifySkeleton(skeleton);
        skeleton_->skeleton()->load();
    }
    // deformed() is passed instead of skinned() because an instance has no skeleton of its own,
    // yet its shared mesh data may still be world-oriented.
    placeInLiveScene(run_.engine, LiveEntity{meshName, entityName_, sceneNodeName_, node_, deformed()},
                     transforms_);
}

void MeshCompiler::placeInstanceEntity() {
    if (run_.engine.liveMode) {
        placeInScene(meshName_);
    }
}

void MeshCompiler::releaseDeformer() {
    if (deformer_) {
        deformer_->release();
    }
}
