#pragma once
// Stored GPU-program parameters in the pass's chunks, and how they reach an engine parameter set.
//
// Chunks of a pass after its base material data: 0x4801 (int: 0x4090 for the vertex program,
// 0x4091 for the fragment program) starts a program's list; each entry is 0x4802 (its name, a C
// string) followed by a chunk whose id is the entry's kind (0x4001 to 0x4007) holding its value,
// little-endian: an auto constant is its type (int32) and extra datum (int32, or float32 for
// types 28 to 42); the float kinds are 1, 2, 3, 4, 12 or 16 float32, matrices row by row.

#include "common/gesso_objects.h"
#include "host/core/chunks.h"

namespace gesso {

constexpr USHORT kProgramChunk = 0x4801;
constexpr USHORT kParameterNameChunk = 0x4802;

// Writes the value chunk of `p` (its kind's id, then the value).
IOResult saveProgramParameterValue(ISave& isave, const ProgramParameter& p);
// Reads the value of `p` from the open chunk (whose id is p's kind).
IOResult loadProgramParameterValue(ILoad& iload, ProgramParameter& p);

// Applies `list` to `set` entry by entry: an entry whose name the program has no constant for is
// skipped; nothing happens for a null set. Engine exceptions reach the caller.
void applyProgramParameters(const IPassPrograms::ParameterList& list,
                            const Ogre::GpuProgramParametersSharedPtr& set);

// A fresh parameter set of the high-level program `name` with `list` applied, or null when the
// engine has no program manager, no such program, or throws while making the set.
Ogre::GpuProgramParametersSharedPtr makeParameterSet(const std::string& name,
                                                     const IPassPrograms::ParameterList& list);

} // namespace gesso
