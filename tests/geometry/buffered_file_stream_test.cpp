// The serializer through our buffered stream writes the file it writes through its own, byte for
// byte, big blocks and small fields alike; a file that cannot be opened is refused by name.

#include <filesystem>
#include <memory>

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreMeshSerializer.h>

#include "compile_support.h"
#include "exporter/geometry/buffered_file_stream.h"
#include "exporter/geometry/edge_lists.h"
#include "host_meshes.h"
#include "support/read_file.h"

namespace {

class BufferedStream : public FileExportTest {};

TEST_F(BufferedStream, SameFileAsTheEngineStream) {
    // Big enough that its vertex buffer goes past the buffer, with an edge list of many small
    // fields.
    const Ogre::MeshPtr mesh = readBack(compile(meshNode("Wide", gridMesh(200))));
    buildEdgeLists(*mesh);
    const std::string ours = folder() + "/ours.mesh", engine = folder() + "/engine.mesh";
    auto stream = std::make_shared<BufferedFileStream>(ours);
    Ogre::MeshSerializer().exportMesh(mesh.get(), stream);
    stream->close();
    Ogre::MeshSerializer().exportMesh(mesh.get(), engine);
    EXPECT_GT(std::filesystem::file_size(ours), size_t(1) << 20);
    EXPECT_EQ(stream->tell(), std::filesystem::file_size(ours));
    EXPECT_TRUE(readFile(ours) == readFile(engine));
}

TEST_F(BufferedStream, RefusesAFileItCannotOpen) {
    const std::string path = folder() + "/missing/file.mesh";
    try {
        BufferedFileStream stream(path);
        FAIL() << "opened " << path;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

} // namespace
