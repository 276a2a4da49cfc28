/*
 * Turns a plug-in object and its parameter blocks into one byte buffer and back. Saving writes the
 * object's own chunk first and then a chunk for each block it has. Loading walks the same bytes
 * twice, first for the object chunk and then for the block chunks, each pass closing the chunks
 * meant for the other. Failures are returned as an error text, while blocks the object does not
 * know are only listed as skipped.
 */
#include "host/plugin/plugin_object_io.h"

#include "host/core/reference.h"
#include "host/plugin/paramblock.h"

namespace {
// The block id comes first in a saved block; this reads it without consuming the stream's chunks
// for the block's own Load (which accepts its header again).
bool peekBlockId(const ILoad& iload, BlockID& id) {
    ILoad copy = iload;
    USHORT raw = 0;
    // 0x0001 has to equal PB_HEADER_CHUNK in paramblock_io.cpp, and the id must be the first field
    // of that chunk, as Save writes it.
    if (copy.OpenChunk() != IO_OK || copy.CurChunkID() != 0x0001 || copy.ReadUShort(raw) != IO_OK)
        return false;
    id = static_cast<BlockID>(raw);
    return true;
}

std::string at(const ILoad& iload) {
    return " at offset " + std::to_string(iload.Offset());
}

// Lets callers pass null when they do not want the text.
void set(std::string* out, const std::string& text) {
    if (out)
        *out = text;
}
} // namespace

IOResult SaveParamBlocks(Animatable& object, ISave& isave) {
    for (int i = 0; i < object.NumParamBlocks(); ++i) {
        IParamBlock2* pb = object.GetParamBlock(i);
        if (!pb)
            continue;
        isave.BeginChunk(PLUGIN_BLOCK_CHUNK);
        const IOResult r = pb->Save(&isave);
        // EndChunk stands first in the test so that it runs even when the block's Save failed.
        if (isave.EndChunk() != IO_OK || r != IO_OK)
            return IO_ERROR;
    }
    return IO_OK;
}

IOResult LoadParamBlocks(Animatable& object, ILoad& iload, std::string* error,
                         std::vector<std::string>* skipped) {
    IOResult r;
    while ((r = iload.OpenChunk()) == IO_OK) {
        if (iload.CurChunkID() == PLUGIN_BLOCK_CHUNK) {
            const std::string where = "parameter block chunk" + at(iload);
            BlockID id = 0;
            if (!peekBlockId(iload, id)) {
                set(error, where + ": no block header" + (iload.Failed() ? ": " + iload.ErrorMessage() : ""));
                return IO_ERROR;
            }
            IParamBlock2* pb = object.GetParamBlockByID(id);
            // A block the class no longer has does not fail the load: it is noted, its chunk is
            // closed, and the next one is read.
            if (!pb || pb->ID() != id) {
                if (skipped)
                    skipped->push_back(where + ": the object has no parameter block " + std::to_string(id));
            } else if (pb->Load(&iload) != IO_OK) {
                set(error,
                    where + ", block " + std::to_string(id) + ": " +
                        (iload.Failed() ? iload.ErrorMessage() : "a value does not fit its parameter"));
                return IO_ERROR;
            }
        }
        if (iload.CloseChunk() != IO_OK)
            break;
    }
    // After a break from CloseChunk r is still IO_OK, so the loader's own failure state has to be
    // asked too.
    if (r == IO_ERROR || iload.Failed()) {
        set(error, iload.ErrorMessage());
        return IO_ERROR;
    }
    return IO_OK;
}

std::vector<unsigned char> SavePluginObject(ReferenceMaker& object, std::string* error) {
    ISave isave;
    isave.BeginChunk(PLUGIN_OBJECT_CHUNK);
    const IOResult own = object.Save(&isave);
    // Exactly the object chunk may be open at this point. A Save that begins two chunks and ends
    // one leaves a count of 2 and is refused, before EndChunk could close the wrong one.
    if (isave.OpenChunks() != 1 || isave.EndChunk() != IO_OK || own != IO_OK) {
        set(error, "the object's Save failed or left chunks open (class " + object.GetClassName() + ")");
        // An empty buffer signals failure; a successful save holds at least the object chunk.
        return {};
    }
    if (SaveParamBlocks(object, isave) != IO_OK) {
        set(error, "a parameter block could not be saved (class " + object.GetClassName() + ")");
        return {};
    }
    return isave.TakeBuffer();
}

bool LoadPluginObject(ReferenceMaker& object, const std::vector<unsigned char>& bytes, std::string* error,
                      std::vector<std::string>* skipped) {
    ILoad iload(bytes);
    IOResult r;
    bool sawObject = false;
    while ((r = iload.OpenChunk()) == IO_OK) {
        if (iload.CurChunkID() == PLUGIN_OBJECT_CHUNK) {
            const std::string where = "object chunk" + at(iload);
            sawObject = true;
            if (object.Load(&iload) != IO_OK) {
                set(error,
                    where + ": " + (iload.Failed() ? iload.ErrorMessage() : "the object's Load failed"));
                return false;
            }
            if (iload.CloseChunk() != IO_OK)
                break;
            continue;
        }
        if (iload.CloseChunk() != IO_OK)
            break;
    }
    if (r == IO_ERROR || iload.Failed()) {
        set(error, iload.ErrorMessage());
        return false;
    }
    // Block chunks alone are not enough: without an object chunk the load fails before any block
    // is read.
    if (!sawObject) {
        set(error, "no object chunk (0x2000) in the saved form");
        return false;
    }
    // The blocks are read in a second pass, so that the object's own data is in place first.
    ILoad blocks(bytes);
    // When a block fails here, the object has already loaded its own data and perhaps earlier
    // blocks, and nothing is rolled back. After false the caller should not treat the object as
    // unchanged.
    return LoadParamBlocks(object, blocks, error, skipped) == IO_OK;
}
