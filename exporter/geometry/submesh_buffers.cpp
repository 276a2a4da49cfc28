// Building the engine submeshes of a mesh compiler: vertex declaration, vertex and index
// buffers, bone assignments and materials.

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMaterialManager.h>
#include <OgreStringConverter.h>
#include <OgreSubMesh.h>

#include "exporter/frame/engine_context.h"
#include "exporter/frame/export_options.h"
#include "exporter/geometry/mesh_compiler.h"
#include "exporter/materials/material_table.h"
#include "host/scene/node.h"

namespace {

constexpr int kMaxTextureSets = 6;
constexpr size_t kMaxShortIndexCount = 0xFFFF;

// Normals follow the inverse transpose of a transform's linear part, renormalised, so that a
// scaled object offset neither bends nor lengthens them.
struct NormalTransform {
    float m[3][3];

    explicit NormalTransform(const Matrix3& tm) {
        const float a[3][3] = {{tm[0][0], tm[0][1], tm[0][2]},
                               {tm[1][0], tm[1][1], tm[1][2]},
                               {tm[2][0], tm[2][1], tm[2][2]}};
        // Cofactors of a are the inverse transpose scaled by the determinant; the scale goes
        // away with the normalisation, and its sign keeps normals outward for mirrored frames.
        float c[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
                c[i][j] = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
            }
        }
        const float det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
        const float sign = det < 0 ? -1.0f : 1.0f;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m[i][j] = sign * c[i][j];
            }
        }
    }

    // Row vector times the matrix, as the host transforms vectors.
    Point3 apply(const Point3& n) const {
        const Point3 r(n.x * m[0][0] + n.y * m[1][0] + n.z * m[2][0], n.x * m[0][1] + n.y * m[1][1] + n.z * m[2][1],
                       n.x * m[0][2] + n.y * m[1][2] + n.z * m[2][2]);
        return r.Normalize();
    }
};

// Locks a new static buffer whole for writing and unlocks it when done.
class BufferWriter {
public:
    explicit BufferWriter(Ogre::HardwareBuffer* buffer)
        : buffer_(buffer), data_(static_cast<unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_DISCARD))) {}
    ~BufferWriter() { buffer_->unlock(); }
    BufferWriter(const BufferWriter&) = delete;
    BufferWriter& operator=(const BufferWriter&) = delete;

    template <typename T> void put(T value) {
        std::memcpy(data_, &value, sizeof(T));
        data_ += sizeof(T);
    }

private:
    Ogre::HardwareBuffer* buffer_;
    unsigned char* data_;
};

} // namespace

void MeshCompiler::buildSubmeshes() {
    textureSetCount_ = std::min(textureSetCount_, kMaxTextureSets);
    maxSquaredLength_ = 0.0f;
    for (auto& entry : submeshes_) {
        buildSubmesh(entry.second);
    }
}

void MeshCompiler::buildSubmesh(SubmeshBuild& build) {
    Ogre::HardwareBufferManagerBase* buffers =
        engine_.defaultHardwareBufferManager
            ? static_cast<Ogre::HardwareBufferManagerBase*>(engine_.defaultHardwareBufferManager)
            : engine_.liveHardwareBufferManager;
    if (!buffers) {
        throw std::runtime_error("mesh " + meshName_ + ": no hardware buffer manager to build buffers with");
    }
    const int cornerA = options_.cornerOrder[0];
    const int cornerB = options_.cornerOrder[1];
    if (!((cornerA == 1 && cornerB == 2) || (cornerA == 2 && cornerB == 1))) {
        throw std::runtime_error("corner order (" + std::to_string(cornerA) + ", " + std::to_string(cornerB) +
                                 ") is neither (1, 2) nor (2, 1)");
    }

    Ogre::SubMesh* sub = mesh_->createSubMesh(build.materialName);
    sub->useSharedVertices = false;
    sub->vertexData = OGRE_NEW Ogre::VertexData(buffers);
    const size_t count = static_cast<size_t>(build.vertexCount());
    sub->vertexData->vertexCount = count;
    Ogre::VertexDeclaration* decl = sub->vertexData->vertexDeclaration;
    Ogre::VertexBufferBinding* bind = sub->vertexData->vertexBufferBinding;

    int colourFlag = 1;
    node_->GetUserPropInt("_COL_", colourFlag);
    const bool colours = colourFlag != 0;
    const bool argb = options_.has(ExportFlag::colourAsARGB);
    const unsigned short textureSource = colours ? 2 : 1;
    const int sets = std::max(textureSetCount_, 0);

    decl->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    decl->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    if (colours) {
        decl->addElement(1, 0, argb ? Ogre::VET_COLOUR_ARGB : Ogre::VET_COLOUR_ABGR, Ogre::VES_DIFFUSE);
    }
    for (int i = 0; i < sets; ++i) {
        decl->addElement(textureSource, 8 * static_cast<size_t>(i), Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES,
                         static_cast<unsigned short>(i));
    }

    auto makeBuffer = [&](unsigned short source) {
        Ogre::HardwareVertexBufferSharedPtr buffer = buffers->createVertexBuffer(
            decl->getVertexSize(source), count, Ogre::HardwareBuffer::HBU_STATIC, false);
        bind->setBinding(source, buffer);
        return buffer;
    };

    const NormalTransform normals(skinned() ? objectTM_ : pivotTM_);
    {
        BufferWriter out(makeBuffer(0).get());
        for (size_t i = 0; i < count; ++i) {
            const CompiledVertex v = build.vertex(static_cast<int>(i), cornerLayout_);
            const Point3& position = sourceVertices_[static_cast<size_t>(v.source)].position;
            out.put(position.x);
            out.put(position.y);
            out.put(position.z);
            maxSquaredLength_ = std::max(maxSquaredLength_, position.LengthSquared());
            bounds_.grow(position);
            const Point3 normal = normals.apply(v.corner.normal());
            out.put(normal.x);
            out.put(normal.z);
            out.put(-normal.y);
            if (skinned() && static_cast<size_t>(v.source) < boneWeights_.size()) {
                for (const BoneWeight& w : boneWeights_[static_cast<size_t>(v.source)]) {
                    Ogre::VertexBoneAssignment assignment;
                    assignment.vertexIndex = static_cast<unsigned int>(i);
                    assignment.boneIndex = w.bone;
                    assignment.weight = w.weight;
                    sub->addBoneAssignment(assignment);
                }
            }
        }
    }
    if (colours) {
        BufferWriter out(makeBuffer(1).get());
        for (size_t i = 0; i < count; ++i) {
            const CornerColour colour = build.vertex(static_cast<int>(i), cornerLayout_).corner.colour();
            const Ogre::ColourValue c(colour.r, colour.g, colour.b, colour.a);
            out.put<Ogre::uint32>(argb ? c.getAsARGB() : c.getAsABGR());
        }
    }
    if (sets > 0) {
        BufferWriter out(makeBuffer(textureSource).get());
        for (size_t i = 0; i < count; ++i) {
            const FaceCorner corner = build.vertex(static_cast<int>(i), cornerLayout_).corner;
            for (int set = 0; set < sets; ++set) {
                // Sets the caller counts but the corners lack get (0, 0).
                const Point2 uv = set < corner.textureSetCount() ? corner.textureCoord(set) : Point2();
                out.put(uv.x);
                out.put(1.0f - uv.y);
            }
        }
        logLine("Object has " + Ogre::StringConverter::toString(textureSetCount_) + " texture sets\r\n");
    }

    const size_t indexCount = 3 * build.faces.size();
    const bool wide = indexCount > kMaxShortIndexCount;
    Ogre::HardwareIndexBufferSharedPtr indices = buffers->createIndexBuffer(
        wide ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT, indexCount,
        Ogre::HardwareBuffer::HBU_STATIC, false);
    sub->indexData->indexBuffer = indices;
    sub->indexData->indexStart = 0;
    sub->indexData->indexCount = indexCount;
    {
        BufferWriter out(indices.get());
        for (const std::array<int, 3>& f : build.faces) {
            for (int corner : {0, cornerA, cornerB}) {
                const auto index = static_cast<Ogre::uint32>(f[static_cast<size_t>(corner)]);
                if (wide) {
                    out.put(index);
                } else {
                    out.put(static_cast<Ogre::uint16>(index));
                }
            }
        }
    }

    if (materials_->findEntry(build.materialId)) {
        materials_->compileMaterial(build.materialId);
    }
    const bool sceneManagerFolder = options_.has(ExportFlag::exportToSceneManager);
    assignMaterial(sub, (sceneManagerFolder ? "materials/" : "") + build.materialName);
}

void MeshCompiler::assignMaterial(Ogre::SubMesh* sub, const std::string& name) {
    // This engine version keeps a submesh's material as a handle only: a name without a
    // material would be dropped from the file. Such a name gets an empty material that carries it.
    if (!engine_.materialManager) {
        throw std::runtime_error("mesh " + meshName_ + ": no material manager to name material " + name);
    }
    const Ogre::String& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    Ogre::MaterialPtr material = engine_.materialManager->getByName(name, group);
    if (!material) {
        material = engine_.materialManager->create(name, group);
        nameCarriers_.push_back(material);
    }
    sub->setMaterial(material);
}
