#include "exporter/frame/object_names.h"

#include <cctype>

#include "exporter/frame/exporter_state.h"
#include "exporter/state/file_names.h"

ObjectNames makeObjectNames(const std::string& nodeName) {
    std::string n = engineContext().liveMode ? LIVE_PREFIX + nodeName : nodeName;
    return {n + "_mesh", n, n + "_node", sanitizeFileName(n + ".mesh")};
}

std::string makeMaterialName(const std::string& materialName) {
    std::string name = materialName;
    for (char& c : name)
        if (std::isspace(static_cast<unsigned char>(c)))
            c = '_';
    return engineContext().liveMode ? LIVE_PREFIX + name : name;
}
