#include "exporter/geometry/mesh_weld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <OgreColourValue.h>
#include <OgreStringConverter.h>

#include "exporter/materials/material_table.h"
#include "exporter/state/export_log.h"
#include "host/mesh/mesh.h"

namespace {

// The engine's vertex formats of this pipeline carry six texture sets at most.
constexpr int kMaxTextureSets = 6;

} // namespace

MeshWeld::MeshWeld(std::string meshName, const MaterialTable& materials, const MeshPlacement& placement,
                   bool keepSources, ExportLog* log)
    : meshName_(std::move(meshName)), materials_(materials), placement_(placement), keepSources_(keepSources),
      log_(log) {}

void MeshWeld::setVertexFormat(const NormalTransform& normals, bool colourElement, bool argb) {
    normals_ = normals;
    colourElement_ = colourElement;
    argb_ = argb;
}

void MeshWeld::materialsChanged(bool multiMaterial) {
    multiMaterial_ = multiMaterial;
    lastBuild_ = nullptr;
}

void MeshWeld::reserve(const std::map<unsigned int, MaterialFaces>& facesByMaterialId) {
    reservedFaces_.clear();
    for (const auto& [materialId, faces] : facesByMaterialId) {
        if (faces.faces <= 0) {
            continue;
        }
        // IDs that wrap onto one submesh join their ranges.
        const auto [it, first] = reservedFaces_.emplace(submeshId(materialId), faces);
        if (!first) {
            MaterialFaces& joined = it->second;
            joined.faces += faces.faces;
            joined.lowestVertex = std::min(joined.lowestVertex, faces.lowestVertex);
            joined.highestVertex = std::max(joined.highestVertex, faces.highestVertex);
        }
    }
}

int MeshWeld::submeshId(unsigned int materialId) const {
    if (!multiMaterial_) {
        return 0;
    }
    // IDs wrap over the sub-material places, empty ones included, as the host draws them:
    // wrapping over the entries alone would shift every ID past an empty place onto the wrong
    // material. A multi-material without places has no valid ID; every face goes to 0.
    const unsigned int places = static_cast<unsigned int>(materials_.idCount());
    return places == 0 ? 0 : static_cast<int>(materialId % places);
}

void MeshWeld::setSourceVertices(const Point3* vertices, int count) {
    sourceVertices_ = vertices;
    sourceCount_ = static_cast<size_t>(std::max(count, 0));
}

void MeshWeld::noSourceVertex(int source) const {
    throw std::runtime_error("mesh " + meshName_ + ": a face names vertex " + std::to_string(source) +
                             " of " + std::to_string(sourceCount_));
}

void MeshWeld::selectBuild(unsigned int materialId) {
    const int id = submeshId(materialId);
    lastEntry_ = materials_.findEntry(id);
    auto it = submeshes_.find(id);
    if (it == submeshes_.end()) {
        SubmeshBuild created;
        created.materialId = id;
        created.materialName = lastEntry_ ? lastEntry_->name : "material_name_not_found";
        // Room for the most vertices the submesh's faces can make: only what is written to
        // becomes resident, so the room spares the copies of regrowing and costs address
        // space.
        const auto reserved = reservedFaces_.find(id);
        if (reserved != reservedFaces_.end() && reserved->second.highestVertex < sourceCount_) {
            const MaterialFaces& r = reserved->second;
            const size_t faces = static_cast<size_t>(r.faces);
            created.sources.reserve(std::min(r.highestVertex - r.lowestVertex + 1, 3 * faces));
            created.indices.reserve(3 * faces);
            created.firstSource = r.lowestVertex;
            created.firstOutput.assign(r.highestVertex - r.lowestVertex + 1, -1);
        }
        it = submeshes_.emplace(id, std::move(created)).first;
    }
    lastMaterialId_ = materialId;
    lastBuild_ = &it->second;
}

void MeshWeld::reportMissingMaterial() const {
    if (log_)
        log_->logMessage("Material ID not found: " + Ogre::StringConverter::toString(lastBuild_->materialId) +
                         "\r\n");
}

inline SubmeshBuild& MeshWeld::materialBuild(unsigned int materialId) {
    // Faces come in runs of one material; remembering the last one's lookups spares a division
    // and two map searches per face. Map nodes stay in place, so the pointers hold while
    // entries are added.
    if (!lastBuild_ || lastMaterialId_ != materialId) {
        selectBuild(materialId);
    }
    return *lastBuild_;
}

void MeshWeld::widenWeldIndex(SubmeshBuild& build) const {
    std::vector<int> every(sourceCount_, -1);
    std::copy(build.firstOutput.begin(), build.firstOutput.end(),
              every.begin() + static_cast<std::ptrdiff_t>(build.firstSource));
    build.firstOutput.swap(every);
    build.firstSource = 0;
}

inline int& MeshWeld::weldHead(SubmeshBuild& build, size_t source) const {
    // A vertex below the range turns into a huge slot.
    if (source - build.firstSource >= build.firstOutput.size()) {
        widenWeldIndex(build);
    }
    return build.firstOutput[source - build.firstSource];
}

template <class Index> inline void MeshWeld::checkFace(const Index (&sources)[3]) const {
    for (Index s : sources) {
        // A negative index turns into a huge one.
        if (static_cast<size_t>(s) >= sourceCount_) {
            noSourceVertex(static_cast<int>(s));
        }
    }
    // Every face that lands on a missing material is reported, so the log shows how much of
    // the object is affected.
    if (!lastEntry_) {
        reportMissingMaterial();
    }
}

void MeshWeld::addFace(int v0, int v1, int v2, const float* corners, unsigned int materialId) {
    const int sources[3] = {v0, v1, v2};
    SubmeshBuild& build = materialBuild(materialId);
    checkFace(sources);
    const size_t stride = cornerLayout_.stride();
    for (int k = 0; k < 3; ++k) {
        const float* values = corners + static_cast<size_t>(k) * stride;
        const FaceCorner corner(values, cornerLayout_);
        int output = -1;
        int last = -1;
        int& head = weldHead(build, static_cast<size_t>(sources[k]));
        for (int w = head; w >= 0; w = build.nextOutput[static_cast<size_t>(w)]) {
            if (corner.sameAttributes(build.corners.data() + static_cast<size_t>(w) * stride)) {
                output = w;
                break;
            }
            last = w;
        }
        if (output < 0) {
            output = build.outputVertices++;
            build.sources.push_back(sources[k]);
            build.nextOutput.push_back(-1);
            build.corners.insert(build.corners.end(), values, values + stride);
            if (last < 0) {
                head = output;
            } else {
                build.nextOutput[static_cast<size_t>(last)] = output;
            }
        }
        build.indices.push_back(static_cast<std::uint32_t>(output));
    }
}

void MeshWeld::addVertexFaces(const Face* faces, int count) {
    // Run by run of one material: the submesh is looked up once a run, and the run's indices
    // are written in place.
    for (int f = 0; f < count;) {
        const unsigned int materialId = faces[f].getMatID();
        int end = f + 1;
        while (end < count && faces[end].getMatID() == materialId) {
            ++end;
        }
        SubmeshBuild& build = materialBuild(materialId);
        const size_t written = build.indices.size();
        build.indices.resize(written + 3 * static_cast<size_t>(end - f));
        std::uint32_t* index = build.indices.data() + written;
        for (; f < end; ++f) {
            const DWORD(&v)[3] = faces[f].v;
            checkFace(v);
            for (int k = 0; k < 3; ++k) {
                int& output = weldHead(build, v[k]);
                if (output < 0) {
                    output = build.outputVertices++;
                    build.sources.push_back(static_cast<int>(v[k]));
                }
                *index++ = static_cast<std::uint32_t>(output);
            }
        }
    }
}

void MeshWeld::writeVertices(const VertexCorners* corners) {
    for (auto& entry : submeshes_) {
        writeVertices(entry.second, corners);
    }
}

void MeshWeld::writeVertices(SubmeshBuild& build, const VertexCorners* corners) {
    const size_t count = static_cast<size_t>(build.vertexCount());
    const size_t stride = cornerLayout_.stride();
    if (!corners && build.corners.size() != count * stride) {
        throw std::logic_error("mesh " + meshName_ + ": vertices welded by vertex need their corners");
    }
    const size_t sets = static_cast<size_t>(std::max(textureSetCount_, 0));
    build.positionsAndNormals.resize(6 * count);
    if (colourElement_) {
        build.colours.resize(count);
    }
    build.textureCoords.resize(2 * sets * count);

    std::vector<float> record(stride);
    float* positionAndNormal = build.positionsAndNormals.data();
    std::uint32_t* colour = build.colours.data();
    float* uv = build.textureCoords.data();
    for (size_t i = 0; i < count; ++i) {
        const int source = build.sources[i];
        const float* values = build.corners.data() + i * stride;
        if (corners) {
            corners->write(source, record.data());
            values = record.data();
        }
        const FaceCorner corner(values, cornerLayout_);
        const Point3 position = placement_(sourceVertices_[static_cast<size_t>(source)]);
        maxSquaredLength_ = std::max(maxSquaredLength_, position.LengthSquared());
        bounds_.grow(position);
        const Point3 normal = normals_.apply(corner.normal());
        // A finite host value can overflow through the transforms; the engine would assert on
        // the bounds and no loader places such a vertex.
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
            throw std::domain_error(
                "mesh " + meshName_ + ": source vertex " + std::to_string(source) +
                " is not finite after the transforms (" +
                Ogre::StringConverter::toString(Ogre::Vector3(position.x, position.y, position.z)) + ")");
        }
        for (float value : {position.x, position.y, position.z, normal.x, normal.z, -normal.y}) {
            *positionAndNormal++ = value;
        }
        if (colourElement_) {
            *colour++ = cornerLayout_.colours ? packedColour(corner.colour()) : opaqueWhite_;
        }
        for (int set = 0; set < static_cast<int>(sets); ++set) {
            // Sets the caller counts but the corners lack get (0, 0).
            const Point2 t = set < corner.textureSetCount() ? corner.textureCoord(set) : Point2();
            *uv++ = t.x;
            *uv++ = 1.0f - t.y;
        }
    }
    // The weld is done: its memory goes back before the engine buffers and the file are made.
    std::vector<int>().swap(build.firstOutput);
    std::vector<int>().swap(build.nextOutput);
    std::vector<float>().swap(build.corners);
    if (!keepSources_) {
        std::vector<int>().swap(build.sources);
    }
}

std::uint32_t MeshWeld::packedColour(const CornerColour& colour) const {
    const Ogre::ColourValue c(colour.r, colour.g, colour.b, colour.a);
    return argb_ ? c.getAsARGB() : c.getAsABGR();
}

void MeshWeld::setCornerLayout(const CornerLayout& layout) {
    cornerLayout_ = layout;
    opaqueWhite_ = packedColour(CornerColour{});
}

void MeshWeld::setTextureSetCount(int count) {
    textureSetCount_ = std::min(count, kMaxTextureSets);
}

void MeshWeld::setBounds(const Point3& min, const Point3& max) {
    // Every corner of the host box goes through the transform the vertices take, so that the
    // engine box holds all written positions also when the object is rotated, skinned or flipped.
    bounds_ = MeshBounds{};
    for (int i = 0; i < 8; ++i) {
        const Point3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
        bounds_.grow(placement_(corner));
    }
}

void MeshBounds::grow(const Point3& p) {
    if (null) {
        min = max = p;
        null = false;
        return;
    }
    min = Point3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = Point3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}
