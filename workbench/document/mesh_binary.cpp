/*
 * Converts mesh arrays to and from the 32-bit words of the binary file. The readers get their
 * words through the sidecar functions, which check the reference but not the contents, and then
 * test each item here. The writers pack the same layouts into one vector and hand it to the
 * SidecarWriter, whose returned reference stands in the document in place of the array.
 */
#include "workbench/document/mesh_binary.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "workbench/document/document_error.h"

namespace workbench {

namespace {

// The JSON pointer of an error ends at the reference, so the message itself has to say which item
// is bad.
std::string itemName(const char* what, size_t i) {
    return std::string(what) + " " + std::to_string(i) + ": ";
}

} // namespace

std::vector<Point3> readBinaryPoints(const Cursor& c, BinaryReadBudget& budget) {
    std::vector<Point3> points;
    readBinaryItems(c, 3, budget, points);
    for (size_t i = 0; i < points.size(); ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z))
            c.fail(itemName("point", i) + "not a finite number");
    return points;
}

std::vector<TVFace> readBinaryCorners(const Cursor& c, size_t count, BinaryReadBudget& budget) {
    std::vector<TVFace> faces;
    readBinaryItems(c, 3, budget, faces);
    // `count` is the length of the list being indexed: with 10 entries, 9 passes and 10 fails.
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t k = 0; k < 3; ++k)
            if (faces[i].t[k] >= count)
                c.fail(itemName("face", i) + "index " + std::to_string(faces[i].t[k]) + " is not below " +
                       std::to_string(count));
    return faces;
}

void readBinaryFaces(const Cursor& c, Mesh& mesh, BinaryReadBudget& budget) {
    // The vertices must be in the mesh before this call, since corners are checked against their
    // number.
    const size_t nv = static_cast<size_t>(mesh.getNumVerts());
    readBinaryBlocks(
        c, 6, budget, [&](size_t count) { mesh.setNumFaces(static_cast<int>(count)); },
        [&](const std::uint32_t* words, size_t first, size_t count) {
            for (size_t i = first; i < first + count; ++i) {
                // `i` counts through the whole array but `words` holds one block: with `first`
                // 1000, face 1002 starts at words[12].
                const std::uint32_t* w = &words[(i - first) * 6];
                for (size_t k = 0; k < 3; ++k)
                    if (w[k] >= nv)
                        c.fail(itemName("face", i) + "vertex " + std::to_string(w[k]) + " is not below " +
                               std::to_string(nv));
                // The id is narrowed to 16 bits below, where 65536 would silently become 0.
                if (w[4] > 0xFFFF)
                    c.fail(itemName("face", i) + "material id " + std::to_string(w[4]) + " is above 65535");
                if (w[5] > EDGE_ALL)
                    c.fail(itemName("face", i) + "edge bits " + std::to_string(w[5]) + " are above 7");
                Face& f = mesh.getFace(static_cast<int>(i));
                f.setVerts(w[0], w[1], w[2]);
                // Replaces all the flags, so it comes before the setters, which then cannot lose
                // anything they keep there.
                f.flags = w[5];
                f.setSmGroup(w[3]);
                f.setMatID(static_cast<unsigned short>(w[4]));
            }
        });
}

nlohmann::json binaryPoints(const std::vector<Point3>& points, SidecarWriter& sidecar) {
    std::vector<std::uint32_t> words(points.size() * 3);
    for (size_t i = 0; i < points.size(); ++i) {
        // The reader refuses such a point: a document is never written that cannot be read back.
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z))
            throw DocumentError({}, {},
                                itemName("point", i) + "not a finite number; the document is not written");
        // Copies the bits of the floats; assigning them to the words would convert the values,
        // turning 1.5 into 1.
        const float xyz[3] = {points[i].x, points[i].y, points[i].z};
        std::memcpy(&words[i * 3], xyz, sizeof xyz);
    }
    return sidecar.add(std::move(words), points.size());
}

nlohmann::json binaryCorners(const std::vector<TVFace>& corners, SidecarWriter& sidecar) {
    std::vector<std::uint32_t> words(corners.size() * 3);
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t k = 0; k < 3; ++k)
            words[i * 3 + k] = corners[i].t[k];
    return sidecar.add(std::move(words), corners.size());
}

nlohmann::json binaryFaces(const Mesh& mesh, SidecarWriter& sidecar) {
    const size_t n = static_cast<size_t>(mesh.getNumFaces());
    // Each face takes all six words, even for values the plain form leaves out as defaults, so
    // that items have a fixed size.
    std::vector<std::uint32_t> words(n * 6);
    for (size_t i = 0; i < n; ++i) {
        const Face& f = mesh.getFace(static_cast<int>(i));
        std::uint32_t* w = &words[i * 6];
        w[0] = f.v[0];
        w[1] = f.v[1];
        w[2] = f.v[2];
        w[3] = f.getSmGroup();
        w[4] = f.getMatID();
        // Other flag bits are masked off, as the reader refuses a word above EDGE_ALL.
        w[5] = f.flags & EDGE_ALL;
    }
    return sidecar.add(std::move(words), n);
}

} // namespace workbench
