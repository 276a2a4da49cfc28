#pragma once
// Smaller vertex streams for a finished mesh, just before its file is written (after levels of
// detail, edge list and tangents, which read the streams as the compiler built them).

#include <OgreMesh.h>

// For every submesh: a colour stream whose every colour is white and opaque is dropped (the
// engine's default vertex colour is the same), and, with `packNormals`, float normals become
// four normalised 16-bit integers (VET_SHORT4_NORM, the fourth 0), which OGRE 1.12's GL render
// systems read as they read float normals, within 0.002 degrees. Skinned meshes keep float
// normals: OGRE's software skinning reads only those.
void compactVertexStreams(Ogre::Mesh& mesh, bool packNormals);
