// Where skinned objects join the mesh compile. Objects without a deformer pass through these
// unchanged: no deformer is found, so the compiler never holds a skeleton, its source vertices
// carry no weights and nothing is built, sampled or released.

#include "exporter/geometry/mesh_compiler.h"

void MeshCompiler::findDeformer() {}

void MeshCompiler::appendBoneWeights(int sourceIndex) { (void)sourceIndex; }

void MeshCompiler::buildSkeleton() {}

void MeshCompiler::sampleAnimations() {}

void MeshCompiler::releaseDeformer() {}
