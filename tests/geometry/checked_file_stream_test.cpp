// The serializer through our checked stream writes the file it writes through its own, byte for
// byte, big blocks and small fields alike; pieces of every size, seeks and skips land where
// they were asked; a file that cannot be opened is refused by name. (The
// full disk: disk_full_test.cpp.)

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreMeshSerializer.h>

#include "compile_support.h"
#include "exporter/geometry/checked_file_stream.h"
#include "exporter/geometry/edge_lists.h"
#include "host_meshes.h"
#include "support/read_file.h"

namespace {

class CheckedStream : public FileExportTest {};

TEST_F(CheckedStream, SameFileAsTheEngineStream) {
    // Big enough that its vertex buffer goes past a megabyte, with an edge list of many small
    // fields.
    const Ogre::MeshPtr mesh = readBack(compile(meshNode("Wide", gridMesh(200))));
    buildEdgeLists(*mesh);
    const std::string ours = folder() + "/ours.mesh", engine = folder() + "/engine.mesh";
    auto stream = std::make_shared<CheckedFileStream>(ours);
    Ogre::MeshSerializer().exportMesh(mesh.get(), stream);
    stream->close();
    Ogre::MeshSerializer().exportMesh(mesh.get(), engine);
    EXPECT_GT(std::filesystem::file_size(ours), size_t(1) << 20);
    EXPECT_EQ(stream->tell(), std::filesystem::file_size(ours));
    EXPECT_TRUE(readFile(ours) == readFile(engine));
}

TEST_F(CheckedStream, PiecesSeeksAndSkipsLandWhereAsked) {
    const std::string path = folder() + "/pieces.bin";
    std::string expected;
    CheckedFileStream stream(path);
    // Small fields that fill the buffer more than once, blocks that go to the file at once,
    // and an odd end.
    std::vector<size_t> sizes(600, 4000);
    sizes.insert(sizes.end(), {1, 3, 70000, 3u << 20, 17, 65535, 777});
    char fill = 'a';
    for (size_t size : sizes) {
        const std::string piece(size, fill);
        fill = fill == 'z' ? 'a' : static_cast<char>(fill + 1);
        stream.write(piece.data(), piece.size());
        expected += piece;
    }
    EXPECT_EQ(stream.tell(), expected.size());
    stream.seek(10);
    stream.write("seek", 4);
    expected.replace(10, 4, "seek");
    stream.skip(6);
    stream.write("skip", 4);
    expected.replace(20, 4, "skip");
    EXPECT_EQ(stream.tell(), size_t(24));
    stream.seek(expected.size());
    stream.write("end", 3);
    expected += "end";
    stream.close();
    EXPECT_TRUE(readFile(path) == expected);
    stream.close(); // closing again does nothing
    EXPECT_THROW(stream.write("x", 1), std::logic_error);
}

TEST_F(CheckedStream, RefusesAFileItCannotOpenByTheTargetsName) {
    const std::string path = folder() + "/missing/file.mesh.part";
    const std::string target = folder() + "/missing/file.mesh";
    try {
        CheckedFileStream stream(path, target);
        FAIL() << "opened " << path;
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("'" + target + "'"), std::string::npos) << e.what();
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory) << e.what();
    }
}

} // namespace
