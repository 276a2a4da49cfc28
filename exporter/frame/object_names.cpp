/*
 * Builds engine names from host names, reading the live-mode flag afresh on every call.
 */
#include "exporter/frame/object_names.h"

#include "exporter/frame/exporter_state.h"
#include "exporter/materials/material_names.h"
#include "exporter/state/file_names.h"

ObjectNames makeObjectNames(const std::string& nodeName) {
    std::string n = engineContext().liveMode ? LIVE_PREFIX + nodeName : nodeName;
    // Only the file name is sanitized, so it can differ from the mesh name.
    return {n + "_mesh", n, n + "_node", sanitizeFileName(n + ".mesh")};
}

std::string makeMaterialName(const std::string& materialName) {
    const std::string name = scriptSafeMaterialName(materialName);
    return engineContext().liveMode ? LIVE_PREFIX + name : name;
}
