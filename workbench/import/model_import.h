#pragma once
// Import of real-world models (FBX, glTF, COLLADA, 3DS, ASE, X, SMD, OBJ and whatever else Assimp
// reads) into the workbench scene model. docs/import.md describes the mapping.
//
// importModel reads the file with Assimp and builds a new scene: the node tree in host axes and
// metres, triangle meshes with specified normals, map channels and vertex colours, standard and
// multi/sub-object materials with bitmaps, skin modifiers with their bind transforms, transform
// keys and the exporter's clip list, cameras and lights. What cannot be carried over (points and
// lines, missing textures, bones without a node...) is skipped and reported in the warnings, each
// naming the file and what was left out; the import goes on. Assimp reads the file in a child
// process (isolated_read.h): a file it cannot read, crashes on or takes longer than the time limit
// over throws ImportError. Embedded textures are written as image files into `textureFolder` (created when
// missing; an error there is a warning).

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "workbench/scene/scene.h"

namespace workbench {

class ImportError : public std::runtime_error {
public:
    ImportError(const std::string& file, const std::string& reason);
    const std::string& file() const { return file_; }

private:
    std::string file_;
};

// The artist stopped the read (KeepReading answered false).
class ImportCancelled : public ImportError {
public:
    explicit ImportCancelled(const std::string& file) : ImportError(file, "the import was cancelled") {}
};

// The deepest node tree a model may have: the import's stages walk the tree recursively, and a
// deeper one is refused as unreadable rather than allowed to exhaust the stack.
constexpr int kMaxImportNodeDepth = 1000;

// The time limit of an import unless the caller sets another.
constexpr std::chrono::seconds kDefaultImportTimeLimit{120};

struct ImportOptions {
    // Where embedded textures are written; empty: the model's own folder.
    std::string textureFolder;
    // How long Assimp may take to read the file (in a child process) before it is stopped and the
    // file reported as unreadable.
    std::chrono::seconds timeLimit{kDefaultImportTimeLimit};
};

// Asked at least every tenth of a second while Assimp reads; an answer of false stops the read
// and the import throws ImportCancelled. A window keeps itself answering here (its progress
// bar's Cancel). Empty: the read runs to its end.
using KeepReading = std::function<bool()>;

struct ImportResult {
    std::unique_ptr<Scene> scene;
    std::vector<std::string> warnings; // each begins with the model's file name
};

ImportResult importModel(const std::string& path, const ImportOptions& options = {},
                         const KeepReading& keepReading = {});

} // namespace workbench
