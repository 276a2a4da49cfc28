#pragma once
// The exporter's option switches, read by every compiler. One instance per loaded exporter
// library (LibraryState, library_state.h); the options dialog and the stored scene settings
// write it, a file export reads it.

#include <cstdint>

// Bits of ExportOptions::flags.
namespace ExportFlag {
constexpr std::uint32_t exportAnimations = 0x1;
constexpr std::uint32_t exportToSceneManager = 0x4;
constexpr std::uint32_t perObjectMaterialFile = 0x8;
constexpr std::uint32_t colourAsARGB = 0x10;
constexpr std::uint32_t generateLODs = 0x20;
constexpr std::uint32_t buildTangentVectors = 0x40;
constexpr std::uint32_t buildEdgeList = 0x80;
// Set only by the file export, for as long as it runs.
constexpr std::uint32_t fileExportRunning = 0x100;
constexpr std::uint32_t exportHidden = 0x200;
constexpr std::uint32_t exportMeshes = 0x400;
constexpr std::uint32_t exportLights = 0x800;
constexpr std::uint32_t exportCameras = 0x1000;
constexpr std::uint32_t exportEntities = 0x2000;
constexpr std::uint32_t exportMaterials = 0x4000;
// What a scene without stored options gets: meshes, lights, cameras, entities and materials.
constexpr std::uint32_t sceneDefaults = 0x7C00;
} // namespace ExportFlag

// Which simplifier makes the levels of detail: the engine's MeshLodGenerator, or meshoptimizer's
// (same levels and usage values in the file, other triangles; geometry/meshopt_lod.h).
enum class LodSimplifier { engine, meshoptimizer };

struct ExportOptions {
    std::uint32_t flags = 0;
    // Factors applied to the exported axes, +1 or -1.
    int flipX = 1;
    int flipY = 1;
    int flipZ = 1;
    // The corners written second and third for every triangle: (1, 2) keeps the host winding,
    // (2, 1) reverses it.
    int cornerOrder[2] = {1, 2};
    // Frame step of skeletal animation sampling, 1 to 100.
    int sampleStep = 1;
    LodSimplifier lodSimplifier = LodSimplifier::engine;
    // Triangles and vertices of every submesh put in vertex-cache and fetch order before the
    // levels of detail are made (geometry/vertex_order.h).
    bool optimizeVertexOrder = false;
    // Set per file export from the host's options word; never stored.
    bool exportSelected = false;
    // Set per file export from the host's export request (common/export_request.h); never
    // stored: 16-bit indices wherever the vertices fit, no colour stream that is all white and
    // opaque, packed normals.
    bool compactBuffers = false;

    bool has(std::uint32_t bit) const { return (flags & bit) != 0; }
};

// Bits of the material converter's flag word (MaterialQueue::converterFlags, material_queue.h).
namespace ConverterFlag {
// An engine material that already exists under an entry's name is emptied and rebuilt. Set at
// all times except while a file export runs, so that in a file export the first conversion of
// a name wins.
constexpr std::uint32_t rebuildExistingMaterials = 0x1;
// Mirrors ExportFlag::exportMaterials: material scripts are written.
constexpr std::uint32_t exportMaterials = 0x4000;
} // namespace ConverterFlag
