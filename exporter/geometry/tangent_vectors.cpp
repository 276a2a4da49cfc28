#include "exporter/geometry/tangent_vectors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <OgreHardwareBufferManager.h>
#include <OgreMath.h>
#include <OgreSubMesh.h>
#include <OgreVector.h>

#include "exporter/geometry/adopted_buffers.h"

namespace {

// The read pointers of a vertex set's buffers, each buffer locked once however many of the
// elements it holds.
class LockedSources {
public:
    explicit LockedSources(const Ogre::VertexData& data) : data_(data) {}

    // The element's value of vertex 0; `stride` gets its buffer's vertex size.
    const unsigned char* element(const Ogre::VertexElement& element, size_t& stride) {
        const Ogre::HardwareVertexBufferSharedPtr& buffer =
            data_.vertexBufferBinding->getBuffer(element.getSource());
        auto found = locks_.find(element.getSource());
        if (found == locks_.end()) {
            found = locks_
                        .emplace(element.getSource(), std::make_unique<Ogre::HardwareBufferLockGuard>(
                                                          buffer, Ogre::HardwareBuffer::HBL_READ_ONLY))
                        .first;
        }
        stride = buffer->getVertexSize();
        return static_cast<const unsigned char*>(found->second->pData) + element.getOffset();
    }

private:
    const Ogre::VertexData& data_;
    std::map<unsigned short, std::unique_ptr<Ogre::HardwareBufferLockGuard>> locks_;
};

struct Strided {
    const unsigned char* base = nullptr;
    size_t stride = 0;
    const float* at(size_t vertex) const { return reinterpret_cast<const float*>(base + stride * vertex); }
};

Ogre::Vector3 vector3(const float* p) {
    return Ogre::Vector3(p[0], p[1], p[2]);
}

// Below this squared length a face tangent counts as none (Vector3::isZeroLength compares in
// double against 1e-12): the smallest float not below it, so that a float comparison agrees.
float zeroLengthBound() {
    float bound = static_cast<float>(1e-06 * 1e-06);
    if (static_cast<double>(bound) < 1e-06 * 1e-06) {
        bound = std::nextafter(bound, 1.0f);
    }
    return bound;
}

// Faces go through in blocks: first gathered into columns, then computed lane by lane without
// branches (the compiler turns that loop into vector code, see CMakeLists.txt), then added to
// their vertices one by one in face order, so that every sum is the engine's to the last bit.
constexpr size_t kBlock = 64;

struct FaceBlock {
    // Gathered: the three corners' positions and texture coordinates.
    float p[3][3][kBlock];
    float uv[3][2][kBlock];
    // Computed: the face tangent weighted by its texture area, the cosine of each corner's
    // angle, and whether the face counts.
    float tangent[3][kBlock];
    float cosine[3][kBlock];
    bool counts[kBlock];
};

// The engine's arithmetic, operation for operation (Vector3 sums start from 0; normalise leaves
// a zero vector alone; angleBetween floors the length product at 1e-6 and clamps the cosine).
void computeFaces(FaceBlock& f, size_t n, float zeroBound) {
    for (size_t k = 0; k < n; ++k) {
        const float du1x = f.uv[1][0][k] - f.uv[0][0][k], du1y = f.uv[1][1][k] - f.uv[0][1][k];
        const float du2x = f.uv[2][0][k] - f.uv[0][0][k], du2y = f.uv[2][1][k] - f.uv[0][1][k];
        const float area = (du1x * du2y - du1y * du2x) * 0.5f;
        const bool hasArea = !(std::abs(0.0f - area) <= std::numeric_limits<float>::epsilon());
        float e[3][3];
        for (int c = 0; c < 3; ++c) {
            const int d = (c + 1) % 3;
            for (int a = 0; a < 3; ++a) {
                e[c][a] = f.p[d][a][k] - f.p[c][a][k];
            }
        }
        // deltaPos1 is the first edge, deltaPos2 the third one reversed.
        float dp2[3];
        for (int a = 0; a < 3; ++a) {
            dp2[a] = f.p[2][a][k] - f.p[0][a][k];
        }
        const float ta = du2y / area, tb = -du1y / area, bc = -du2x / area, bd = du1x / area;
        float t[3], b[3];
        for (int a = 0; a < 3; ++a) {
            t[a] = (e[0][a] * ta) + (dp2[a] * tb);
            b[a] = (e[0][a] * bc) + (dp2[a] * bd);
        }
        const float tLength = std::sqrt(0.0f + t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        const float bLength = std::sqrt(0.0f + b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
        // A scale of 1 where normalise would leave a zero vector alone.
        const float tScale = 1.0f / (tLength > 0.0f ? tLength : 1.0f);
        const float bScale = 1.0f / (bLength > 0.0f ? bLength : 1.0f);
        const float weight = std::abs(area);
        float tSquared = 0.0f, bSquared = 0.0f;
        for (int a = 0; a < 3; ++a) {
            t[a] = (t[a] * tScale) * weight;
            b[a] = (b[a] * bScale) * weight;
            tSquared += t[a] * t[a];
            bSquared += b[a] * b[a];
        }
        f.counts[k] = hasArea & !(tSquared < zeroBound) & !(bSquared < zeroBound);
        for (int a = 0; a < 3; ++a) {
            f.tangent[a][k] = t[a];
        }
        float length[3];
        for (int c = 0; c < 3; ++c) {
            length[c] = std::sqrt(0.0f + e[c][0] * e[c][0] + e[c][1] * e[c][1] + e[c][2] * e[c][2]);
        }
        for (int c = 0; c < 3; ++c) {
            const int d = (c + 1) % 3;
            float product = length[c] * length[d];
            product = product < 1e-6f ? 1e-6f : product;
            const float dot = 0.0f + e[c][0] * e[d][0] + e[c][1] * e[d][1] + e[c][2] * e[d][2];
            // Math::Clamp: std::max(std::min(value, 1), -1), written out as std::min and std::max compare.
            float cosine = dot / product;
            cosine = 1.0f < cosine ? 1.0f : cosine;
            f.cosine[c][k] = cosine < -1.0f ? -1.0f : cosine;
        }
    }
}

// Adds each triangle's tangent, weighted by its texture area and by the angle at each corner
// (between the edge into the next corner and the edge out of it, as the engine weighs it), to
// the corner's vertex; triangles without texture area add nothing.
template <class Index>
void addFaces(const Index* indices, size_t triangles, const Strided& positions, const Strided& uvs,
              std::vector<Ogre::Vector3>& tangents) {
    static const float zeroBound = zeroLengthBound();
    auto block = std::make_unique<FaceBlock>();
    FaceBlock& f = *block;
    for (size_t first = 0; first < triangles; first += kBlock) {
        const size_t n = std::min(kBlock, triangles - first);
        const Index* corner = indices + 3 * first;
        for (size_t k = 0; k < n; ++k) {
            for (int c = 0; c < 3; ++c) {
                const float* p = positions.at(corner[3 * k + c]);
                const float* uv = uvs.at(corner[3 * k + c]);
                f.p[c][0][k] = p[0];
                f.p[c][1][k] = p[1];
                f.p[c][2][k] = p[2];
                f.uv[c][0][k] = uv[0];
                f.uv[c][1][k] = uv[1];
            }
        }
        computeFaces(f, n, zeroBound);
        for (size_t k = 0; k < n; ++k) {
            if (!f.counts[k]) {
                continue;
            }
            const Ogre::Vector3 tangent(f.tangent[0][k], f.tangent[1][k], f.tangent[2][k]);
            for (int c = 0; c < 3; ++c) {
                tangents[corner[3 * k + c]] += tangent * Ogre::Math::ACos(f.cosine[c][k]).valueRadians();
            }
        }
    }
}

// The tangents of one vertex set from the triangles of `indexSets`, written as the engine
// writes them.
void buildSet(const std::string& meshName, Ogre::VertexData& data,
              const std::vector<const Ogre::IndexData*>& indexSets, Ogre::VertexElementSemantic target,
              unsigned short sourceSet, unsigned short index) {
    Ogre::VertexDeclaration& declaration = *data.vertexDeclaration;
    const Ogre::VertexElement* uv =
        declaration.findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES, sourceSet);
    if (!uv || uv->getType() != Ogre::VET_FLOAT2) {
        throw std::invalid_argument("mesh " + meshName + ": no 2D texture coordinates in set " +
                                    std::to_string(sourceSet) + " to build tangents from");
    }
    const Ogre::VertexElement* position = declaration.findElementBySemantic(Ogre::VES_POSITION);
    const Ogre::VertexElement* normal = declaration.findElementBySemantic(Ogre::VES_NORMAL);
    if (!position || !normal) {
        throw std::invalid_argument("mesh " + meshName + ": tangents need vertex positions and normals");
    }
    const Ogre::VertexElement* existing = declaration.findElementBySemantic(target, index);
    if (existing && existing->getType() != Ogre::VET_FLOAT3) {
        throw std::invalid_argument("mesh " + meshName + ": the tangents' target element " +
                                    std::to_string(index) + " exists and is not 3D");
    }

    const size_t count = data.vertexCount;
    std::vector<Ogre::Vector3> tangents(count, Ogre::Vector3::ZERO);
    const unsigned short uvSource = uv->getSource();
    {
        LockedSources sources(data);
        Strided positions, uvs, normals;
        positions.base = sources.element(*position, positions.stride);
        uvs.base = sources.element(*uv, uvs.stride);
        normals.base = sources.element(*normal, normals.stride);
        for (const Ogre::IndexData* indices : indexSets) {
            Ogre::HardwareBufferLockGuard lock(indices->indexBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
            const size_t triangles = indices->indexCount / 3;
            if (indices->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT) {
                addFaces(static_cast<const std::uint32_t*>(lock.pData) + indices->indexStart, triangles,
                         positions, uvs, tangents);
            } else {
                addFaces(static_cast<const std::uint16_t*>(lock.pData) + indices->indexStart, triangles,
                         positions, uvs, tangents);
            }
        }
        // Unit length, then made orthogonal to the vertex normal (Gram-Schmidt) and unit again.
        for (size_t v = 0; v < count; ++v) {
            Ogre::Vector3& t = tangents[v];
            t.normalise();
            const Ogre::Vector3 n = vector3(normals.at(v));
            const Ogre::Vector3 raw = t;
            t = raw - (n * n.dotProduct(raw));
            t.normalise();
        }
    }

    const auto writeTangents = [&](unsigned char* vertex, size_t offset, size_t stride) {
        for (size_t v = 0; v < count; ++v, vertex += stride) {
            std::memcpy(vertex + offset, tangents[v].ptr(), 3 * sizeof(float));
        }
    };
    if (existing) {
        const Ogre::HardwareVertexBufferSharedPtr& buffer =
            data.vertexBufferBinding->getBuffer(existing->getSource());
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_NORMAL);
        writeTangents(static_cast<unsigned char*>(lock.pData), existing->getOffset(),
                      buffer->getVertexSize());
        return;
    }
    // The source texture set's buffer again with the tangent after each vertex's values.
    const Ogre::HardwareVertexBufferSharedPtr original = data.vertexBufferBinding->getBuffer(uvSource);
    const size_t oldSize = original->getVertexSize();
    const size_t newSize = oldSize + 3 * sizeof(float);
    Ogre::HardwareVertexBufferSharedPtr extended;
    UnsetArray<std::uint32_t> words;
    unsigned char* out = nullptr;
    std::unique_ptr<Ogre::HardwareBufferLockGuard> outLock;
    if (!original->getManager() && oldSize % sizeof(std::uint32_t) == 0) {
        // A file export's buffers are the compiler's own arrays (adopted_buffers.h): so is this one.
        words.resize(newSize / sizeof(std::uint32_t) * count);
        out = reinterpret_cast<unsigned char*>(words.data());
    } else {
        Ogre::HardwareBufferManagerBase* manager = original->getManager();
        if (!manager) {
            manager = Ogre::HardwareBufferManager::getSingletonPtr();
        }
        extended =
            manager->createVertexBuffer(newSize, count, original->getUsage(), original->hasShadowBuffer());
        outLock =
            std::make_unique<Ogre::HardwareBufferLockGuard>(extended, Ogre::HardwareBuffer::HBL_DISCARD);
        out = static_cast<unsigned char*>(outLock->pData);
    }
    {
        Ogre::HardwareBufferLockGuard in(original, Ogre::HardwareBuffer::HBL_READ_ONLY);
        const auto* source = static_cast<const unsigned char*>(in.pData);
        for (size_t v = 0; v < count; ++v) {
            std::memcpy(out + v * newSize, source + v * oldSize, oldSize);
        }
    }
    writeTangents(out, oldSize, newSize);
    outLock.reset();
    if (!extended) {
        extended = adoptVertexBuffer(std::move(words), newSize);
    }
    declaration.addElement(uvSource, oldSize, Ogre::VET_FLOAT3, target, index);
    data.vertexBufferBinding->setBinding(uvSource, extended);
}

// Whether every vertex set starts at its buffers' first vertex and has as many vertices as its
// buffers (the engine's builder reads from the start and writes every vertex of the buffer).
bool fillsItsBuffers(const Ogre::VertexData& data) {
    if (data.vertexStart != 0) {
        return false;
    }
    for (const auto& [source, buffer] : data.vertexBufferBinding->getBindings()) {
        if (buffer->getNumVertices() != data.vertexCount) {
            return false;
        }
    }
    return true;
}

} // namespace

void buildTangentVectors(Ogre::Mesh& mesh, Ogre::VertexElementSemantic target, unsigned short sourceSet,
                         unsigned short index) {
    std::vector<const Ogre::IndexData*> shared;
    bool engineOnly = mesh.sharedVertexData && !fillsItsBuffers(*mesh.sharedVertexData);
    for (unsigned short s = 0; s < mesh.getNumSubMeshes(); ++s) {
        const Ogre::SubMesh* sub = mesh.getSubMesh(s);
        engineOnly = engineOnly || sub->operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST ||
                     (!sub->useSharedVertices && !fillsItsBuffers(*sub->vertexData));
        if (sub->useSharedVertices) {
            shared.push_back(sub->indexData);
        }
    }
    if (engineOnly) {
        mesh.buildTangentVectors(target, sourceSet, index);
        return;
    }
    if (mesh.sharedVertexData && !shared.empty()) {
        buildSet(mesh.getName(), *mesh.sharedVertexData, shared, target, sourceSet, index);
    }
    for (unsigned short s = 0; s < mesh.getNumSubMeshes(); ++s) {
        Ogre::SubMesh* sub = mesh.getSubMesh(s);
        if (!sub->useSharedVertices) {
            buildSet(mesh.getName(), *sub->vertexData, {sub->indexData}, target, sourceSet, index);
        }
    }
}

namespace {

std::string setDifference(const Ogre::VertexData& a, const Ogre::VertexData& b, float tolerance) {
    const Ogre::VertexDeclaration::VertexElementList &x = a.vertexDeclaration->getElements(),
                                                     &y = b.vertexDeclaration->getElements();
    if (a.vertexCount != b.vertexCount || x.size() != y.size()) {
        return "vertex or element counts differ";
    }
    for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
        if (!(*i == *j)) {
            return "element " + std::to_string(std::distance(x.begin(), i)) + " differs";
        }
    }
    for (const auto& [source, buffer] : a.vertexBufferBinding->getBindings()) {
        if (!b.vertexBufferBinding->isBufferBound(source)) {
            return "buffer " + std::to_string(source) + " is missing";
        }
        const Ogre::HardwareVertexBufferSharedPtr& other = b.vertexBufferBinding->getBuffer(source);
        if (buffer->getVertexSize() != other->getVertexSize() ||
            buffer->getNumVertices() != other->getNumVertices()) {
            return "buffer " + std::to_string(source) + " has another size";
        }
        Ogre::HardwareBufferLockGuard lockA(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY),
            lockB(other, Ogre::HardwareBuffer::HBL_READ_ONLY);
        const size_t floats = buffer->getSizeInBytes() / sizeof(float);
        const auto *p = static_cast<const float*>(lockA.pData), *q = static_cast<const float*>(lockB.pData);
        for (size_t k = 0; k < floats; ++k) {
            const bool same = tolerance > 0 ? std::abs(p[k] - q[k]) <= tolerance
                                            : std::memcmp(&p[k], &q[k], sizeof(float)) == 0;
            if (!same) {
                return "buffer " + std::to_string(source) + ": vertex " +
                       std::to_string(k * sizeof(float) / buffer->getVertexSize()) + " differs (" +
                       std::to_string(p[k]) + " against " + std::to_string(q[k]) + ")";
            }
        }
    }
    return {};
}

} // namespace

std::string vertexDataDifference(const Ogre::Mesh& a, const Ogre::Mesh& b, float tolerance) {
    if (a.getNumSubMeshes() != b.getNumSubMeshes() ||
        (a.sharedVertexData == nullptr) != (b.sharedVertexData == nullptr)) {
        return "submeshes differ";
    }
    if (a.sharedVertexData) {
        const std::string difference = setDifference(*a.sharedVertexData, *b.sharedVertexData, tolerance);
        if (!difference.empty()) {
            return "shared vertices: " + difference;
        }
    }
    for (unsigned short s = 0; s < a.getNumSubMeshes(); ++s) {
        const Ogre::SubMesh *x = a.getSubMesh(s), *y = b.getSubMesh(s);
        if (x->useSharedVertices != y->useSharedVertices) {
            return "submesh " + std::to_string(s) + ": shared vertices on one side only";
        }
        if (!x->useSharedVertices) {
            const std::string difference = setDifference(*x->vertexData, *y->vertexData, tolerance);
            if (!difference.empty()) {
                return "submesh " + std::to_string(s) + ": " + difference;
            }
        }
    }
    return {};
}
