#pragma once
// The material converter's records: its flag word and the engine materials a file export has
// queued for the material script. One instance per loaded library (LibraryState,
// library_state.h), handed to the material compiles and the script writer.

#include <cstdint>
#include <vector>

#include <OGRE/OgreMaterial.h>

#include "exporter/state/export_options.h"

struct MaterialQueue {
    // ConverterFlag bits. At load: rebuildExistingMaterials.
    std::uint32_t converterFlags = ConverterFlag::rebuildExistingMaterials;
    // The materials queued during the current run, in queue order. Filled by the material
    // compile step, emptied at the end of every file export.
    std::vector<Ogre::MaterialPtr> queued;
};
