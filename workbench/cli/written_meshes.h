#pragma once
// Reading back the meshes and skeletons an export wrote, for the files the command writes
// beside it (the DotScene file, the report): in an engine without render system of its own, or
// the running one.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <OGRE/OgreAxisAlignedBox.h>

namespace workbench {

struct WrittenSubmesh {
    std::string material; // as the file names it
    std::size_t vertices = 0;
    std::size_t indices = 0;
    std::size_t triangles = 0;
    int indexBits = 16; // 16 or 32
};

struct WrittenAnimation {
    std::string name;
    float length = 0; // seconds
};

struct WrittenMesh {
    std::vector<WrittenSubmesh> submeshes;
    Ogre::AxisAlignedBox bounds;
    std::string skeletonFile; // as the mesh links it; empty for none
    int bones = 0;
    std::vector<WrittenAnimation> animations; // of the skeleton
};

// The files of one export folder, read while it lives. Not copyable.
class WrittenMeshes {
public:
    explicit WrittenMeshes(const std::string& folder);
    ~WrittenMeshes();
    WrittenMeshes(const WrittenMeshes&) = delete;
    WrittenMeshes& operator=(const WrittenMeshes&) = delete;

    // The mesh file `meshFile` of the folder, with its skeleton's bones and animations when
    // `withSkeleton`. Throws Ogre::Exception for a file that cannot be read.
    WrittenMesh read(const std::string& meshFile, bool withSkeleton = true);

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
    std::string group_;
};

} // namespace workbench
