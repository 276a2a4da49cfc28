/*
 * Builds a box from eight shared corners and six quads, each cut into two triangles.
 */
#include "workbench/scene/box_mesh.h"

namespace workbench {

Mesh boxMesh(float width, float length, float height) {
    Mesh mesh;
    mesh.setNumVerts(8);
    // Bits 0, 1 and 2 choose the positive X, Y and Z side: corner 5 lies at +X, -Y, +Z.
    for (int i = 0; i < 8; ++i)
        mesh.setVert(i, Point3((i & 1 ? 0.5f : -0.5f) * width, (i & 2 ? 0.5f : -0.5f) * length,
                               (i & 4 ? 0.5f : -0.5f) * height));
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    mesh.setNumFaces(12);
    for (int s = 0; s < 6; ++s)
        for (int half = 0; half < 2; ++half) {
            Face& f = mesh.getFace(2 * s + half);
            const int* q = sides[s];
            // Side 0 yields 0, 2, 3 and 0, 3, 1.
            f.setVerts(q[0], half == 0 ? q[1] : q[2], half == 0 ? q[2] : q[3]);
            f.setSmGroup(1u << s);
        }
    return mesh;
}

} // namespace workbench
