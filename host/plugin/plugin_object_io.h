#pragma once
// A plug-in object's saved form, as the scene document embeds it: the object's own chunks
// (ReferenceMaker::Save) and the values of its parameter blocks, as one byte stream.
//
//   PLUGIN_OBJECT_CHUNK: the chunks the object's Save wrote
//   PLUGIN_BLOCK_CHUNK (one per block the object reports): the block's chunks (IParamBlock2::Save)
//
// References (sub-materials, maps, the blocks themselves as reference slots) are not part of the
// stream: the document saves the reference graph. Loading expects a fresh object of the same
// class whose blocks were made with it (CreateParamBlocks), so that blocks are matched by id.

#include <string>
#include <vector>

#include "host/api.h"
#include "host/core/chunks.h"

class Animatable;
class ReferenceMaker;

constexpr USHORT PLUGIN_OBJECT_CHUNK = 0x2000;
constexpr USHORT PLUGIN_BLOCK_CHUNK = 0x2001;

// Writes one PLUGIN_BLOCK_CHUNK per parameter block of `object` into `isave`.
HOST_API IOResult SaveParamBlocks(Animatable& object, ISave& isave);
// Reads the PLUGIN_BLOCK_CHUNKs at the current level of `iload` into the blocks of `object` (other
// chunks are skipped). A block the object does not have is skipped and named in `skipped` (may be
// null). IO_ERROR on a corrupt stream, `error` (may be null) saying what and where.
HOST_API IOResult LoadParamBlocks(Animatable& object, ILoad& iload, std::string* error,
                                  std::vector<std::string>* skipped = nullptr);

// The whole saved form of `object`; empty with `error` set (may be null) when its Save failed.
HOST_API std::vector<unsigned char> SavePluginObject(ReferenceMaker& object, std::string* error);
// Restores `object` from SavePluginObject's bytes. False with `error` (may be null) naming the
// chunk and offset when the stream is corrupt or the object's Load fails.
HOST_API bool LoadPluginObject(ReferenceMaker& object, const std::vector<unsigned char>& bytes,
                               std::string* error, std::vector<std::string>* skipped = nullptr);
