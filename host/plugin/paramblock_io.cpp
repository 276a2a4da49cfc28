/*
 * Writes a block's values to chunks and reads them back. Save emits a header and then one chunk
 * for each parameter that saved() admits; Load matches chunks to parameters by id and type, so
 * their order in the stream does not matter. In both directions the kind held by the Values
 * variant selects the entry format. Load gathers everything first and changes the block only once
 * the whole stream has been read.
 */
#include <utility>

#include "host/plugin/paramblock.h"

// Chunk layout of a saved block:
//   PB_HEADER_CHUNK: int16 block id, uint32 parameter count
//   PB_PARAM_CHUNK (one per stored parameter): int16 parameter id, int32 type (ParamType2),
//     uint32 entry count, then the entries: int32 | float32 | 3 x float32 (colour, point) |
//     C string, per the type.
namespace {
// Part of the saved format: peekBlockId in plugin_object_io.cpp tests for the same number, so the
// two must change together.
constexpr USHORT PB_HEADER_CHUNK = 0x0001;
constexpr USHORT PB_PARAM_CHUNK = 0x0002;

// Asked by both Save and Load, so a stored chunk for a parameter that is now a reference or
// transient is passed over on loading.
bool saved(const ParamDef& def) {
    return !def.IsReference() && !(def.flags & P_TRANSIENT);
}

// A colour or point entry: its three components in order, ending at the first that fails.
IOResult writeFloats(ISave& s, float a, float b, float c) {
    return s.WriteFloat(a) == IO_OK && s.WriteFloat(b) == IO_OK ? s.WriteFloat(c) : IO_ERROR;
}

IOResult readFloats(ILoad& l, float& a, float& b, float& c) {
    return l.ReadFloat(a) == IO_OK && l.ReadFloat(b) == IO_OK ? l.ReadFloat(c) : IO_ERROR;
}

// Writes the entry count, then the entries. A monostate writes nothing, not even a count, and
// readValues mirrors that.
IOResult writeValues(ISave& s, const IParamBlock2::Values& values) {
    return std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            IOResult r = IO_OK;
            if constexpr (!std::is_same_v<V, std::monostate>) {
                r = s.WriteUInt(static_cast<unsigned int>(v.size()));
                for (const auto& e : v) {
                    using E = std::decay_t<decltype(e)>;
                    // Also catches a failed count write, since r still holds that result on the
                    // first round.
                    if (r != IO_OK)
                        break;
                    if constexpr (std::is_same_v<E, int>)
                        r = s.WriteInt(e);
                    else if constexpr (std::is_same_v<E, float>)
                        r = s.WriteFloat(e);
                    else if constexpr (std::is_same_v<E, Color>)
                        r = writeFloats(s, e.r, e.g, e.b);
                    else if constexpr (std::is_same_v<E, Point3>)
                        r = writeFloats(s, e.x, e.y, e.z);
                    else
                        r = s.WriteCString(e);
                }
            }
            return r;
        },
        values);
}

// The fewest bytes one saved entry can take, which readValues hands to ReadCount with the count:
// three 4-byte floats make 12, and an empty C string still has its terminator, 1.
template <class E> std::size_t entrySize() {
    if constexpr (std::is_same_v<E, Color> || std::is_same_v<E, Point3>)
        return 12;
    else if constexpr (std::is_same_v<E, std::string>)
        return 1;
    else
        return 4;
}

// Reads the entries into `values`, which holds the parameter's kind (its contents are replaced).
IOResult readValues(ILoad& l, IParamBlock2::Values& values) {
    // The caller must pass a variant already holding the right alternative, because the stream
    // does not choose it. After a failure the list may be partly filled and has to be dropped.
    return std::visit(
        [&](auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return IO_OK;
            } else {
                using E = typename V::value_type;
                unsigned int count = 0;
                if (l.ReadCount(count, entrySize<E>()) != IO_OK)
                    return IO_ERROR;
                v.clear();
                v.reserve(count);
                for (unsigned int i = 0; i < count; ++i) {
                    E e{};
                    IOResult r;
                    if constexpr (std::is_same_v<E, int>)
                        r = l.ReadInt(e);
                    else if constexpr (std::is_same_v<E, float>)
                        r = l.ReadFloat(e);
                    else if constexpr (std::is_same_v<E, Color>)
                        r = readFloats(l, e.r, e.g, e.b);
                    else if constexpr (std::is_same_v<E, Point3>)
                        r = readFloats(l, e.x, e.y, e.z);
                    else
                        r = l.ReadCString(e);
                    if (r != IO_OK)
                        return IO_ERROR;
                    v.push_back(std::move(e));
                }
                return IO_OK;
            }
        },
        values);
}
} // namespace

IOResult IParamBlock2::Save(ISave* isave) {
    // The count stands in the header, ahead of the parameters, so it takes a pass of its own. It
    // leaves out what the second loop skips: five parameters with one reference and one transient
    // give 3.
    unsigned int count = 0;
    for (const ParamDef& def : desc_->paramdefs)
        count += saved(def) ? 1 : 0;
    isave->BeginChunk(PB_HEADER_CHUNK);
    isave->WriteUShort(static_cast<USHORT>(desc_->ID));
    isave->WriteUInt(count);
    IOResult r = isave->EndChunk();
    // Slots run parallel to the table: slots_[i] holds the values of paramdefs[i].
    for (std::size_t i = 0; i < slots_.size() && r == IO_OK; ++i) {
        const ParamDef& def = desc_->paramdefs[i];
        if (!saved(def))
            continue;
        isave->BeginChunk(PB_PARAM_CHUNK);
        isave->WriteUShort(static_cast<USHORT>(def.ID));
        isave->WriteInt(def.type);
        r = writeValues(*isave, slots_[i].values);
        // The chunk is closed even when writing the values failed, so begun and ended chunks stay
        // balanced for the caller.
        if (isave->EndChunk() != IO_OK)
            r = IO_ERROR;
    }
    return r;
}

IOResult IParamBlock2::Load(ILoad* iload) {
    // Values wait here until the stream has been read to its end, so an error return leaves the
    // block as it was.
    std::vector<std::pair<ParamID, Values>> loaded;
    IOResult r;
    while ((r = iload->OpenChunk()) == IO_OK) {
        if (iload->CurChunkID() == PB_HEADER_CHUNK) {
            USHORT id = 0;
            unsigned int count = 0;
            if (iload->ReadUShort(id) != IO_OK || iload->ReadUInt(count) != IO_OK)
                return IO_ERROR;
            // A header naming another block means the caller picked the wrong one, and nothing is
            // applied.
            if (static_cast<BlockID>(id) != desc_->ID)
                return IO_ERROR;
        } else if (iload->CurChunkID() == PB_PARAM_CHUNK) {
            USHORT id = 0;
            int type = 0;
            if (iload->ReadUShort(id) != IO_OK || iload->ReadInt(type) != IO_OK)
                return IO_ERROR;
            const ParamDef* def = desc_->GetParamDef(static_cast<ParamID>(id));
            // An unknown id or a changed type is no error: the chunk is closed unread and the
            // parameter keeps its current value.
            if (def && saved(*def) && def->type == type) {
                // Works on a copy of the current values, which supplies the right variant kind and
                // leaves the slot untouched.
                Values v = slot(def->ID)->values;
                if (readValues(*iload, v) != IO_OK)
                    return IO_ERROR;
                // A single parameter must come with exactly one entry: a count of 0 or 2 fails the
                // load for TYPE_INT, while a table type takes either.
                if (!IsTabType(def->type) &&
                    std::visit(
                        [](const auto& list) {
                            if constexpr (std::is_same_v<std::decay_t<decltype(list)>, std::monostate>)
                                return false;
                            else
                                return list.size() != 1;
                        },
                        v))
                    return IO_ERROR; // a single value stored with another entry count
                loaded.emplace_back(def->ID, std::move(v));
            }
        }
        if (iload->CloseChunk() != IO_OK)
            return IO_ERROR;
    }
    // The loop also ends when no chunk is left, which is the normal way out; only IO_ERROR is a
    // failure.
    if (r == IO_ERROR)
        return IO_ERROR;
    for (auto& [id, v] : loaded)
        RestoreValues(id, std::move(v));
    // One notification covers all restored values, and none is sent when no parameter was loaded.
    if (!loaded.empty())
        NotifyWholeBlockChanged();
    return IO_OK;
}
