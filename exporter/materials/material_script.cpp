#include "exporter/materials/material_script.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <OgreMaterialSerializer.h>
#include <OgreStringConverter.h>

#include "exporter/state/export_log.h"
#include "exporter/state/export_run.h"
#include "host/io/file_replacement.h"

namespace {

// The serializer does not check its own writes; a short file must not replace a good one.
void checkWrittenSize(const std::string& temporary, const std::string& fileName, std::uintmax_t expected) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(temporary, error);
    if (error || size != expected)
        throw std::runtime_error("Writing the material script '" + fileName +
                                 "' failed: " + std::to_string(error ? 0 : size) + " of " +
                                 std::to_string(expected) + " bytes written");
}

// The serializer refuses an empty queue; an object whose materials an earlier object already
// wrote still gets its (empty) script, so that no stale script of an earlier export remains.
void writeEmptyScript(const std::string& temporary) {
    std::ofstream file(temporary, std::ios::trunc);
    if (!file)
        throw std::runtime_error("Cannot create the material script '" + temporary + "'");
}

} // namespace

bool writeMaterialScript(const ExportRun& run, const std::string& fileName, ExportLog* log) {
    Ogre::MaterialSerializer* serializer = run.engine.materialSerializer;
    if (!serializer)
        throw std::logic_error("writeMaterialScript '" + fileName + "': the run has no material serializer");
    if (!(run.materials.converterFlags & ConverterFlag::exportMaterials)) {
        serializer->clearQueue();
        return true;
    }

    const std::uintmax_t expected = serializer->getQueuedAsString().size();
    replaceFileAtomically(
        fileName,
        [&](const std::string& temporary) {
            if (expected == 0)
                writeEmptyScript(temporary);
            else
                serializer->exportQueued(temporary, false, "");
        },
        [&](const std::string& temporary) { checkWrittenSize(temporary, fileName, expected); });

    if (log) {
        const auto& materials = run.materials.queued;
        for (const Ogre::MaterialPtr& material : materials)
            log->logMessage(" " + material->getName() + "\r\n");
        log->logMessage(Ogre::StringConverter::toString(materials.size()) + " material(s) exported to " +
                        fileName + "\r\n");
    }
    return true;
}
