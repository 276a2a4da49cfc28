#pragma once
// Reading a model with Assimp in a child process. Assimp crashes, asserts or loops forever on some
// damaged files; in a child that costs the one file, and the workbench reports it as unreadable
// and goes on with the next. The child reads the file and sends the scene back in Assimp's own
// binary format (assbin) through a pipe, with what assbin leaves out of the parts the import
// reads (the scene's metadata, mesh names, light frames and sizes, orthographic camera widths,
// embedded texture file names); the parent reads that back into a scene of its own. A stage of
// the import that starts reading another field of an Assimp scene checks that it arrives here.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

namespace workbench::import {

// Reads `path` with an Assimp::Importer that `configure` (may be empty) set up, running the
// `postProcess` steps, in a child process given at most `timeLimit` (at least one second) to
// finish. Returns the scene, owned by the caller. Throws ImportError naming the file when Assimp
// cannot read it ("cannot be read: " and Assimp's reason), when the child crashes ("Assimp
// crashed: " and the signal), when it runs out of time (then it is killed), or when no child can
// be started. Call it while no other thread of the process holds a lock the child would need:
// the child is a fork of the whole process and uses only Assimp and the allocator.
// With `openedFiles` (may be null), the absolute paths of every file Assimp opened for the
// read (the model and what it draws in: material libraries, buffers, images), sorted, are
// stored there; `configure` must then leave the importer's file system as it is.
// `keepReading` (may be empty) is asked at least every tenth of a second while the child reads;
// false kills the child and throws ImportCancelled.
std::unique_ptr<aiScene> readInChild(const std::string& path, unsigned postProcess,
                                     const std::function<void(Assimp::Importer&)>& configure,
                                     std::chrono::seconds timeLimit,
                                     std::vector<std::string>* openedFiles = nullptr,
                                     const std::function<bool()>& keepReading = {});

} // namespace workbench::import
