/*
 * Turns the text of a node's LOD property into a clamped reduction and a list of distances, and
 * derives from them each level's reduction and its log line.
 */
#include "exporter/geometry/lod_request.h"

#include <algorithm>
#include <cmath>

#include <OgreStringConverter.h>
#include <OgreStringVector.h>

LodRequest parseLodRequest(const std::string& value) {
    LodRequest request;
    const Ogre::StringVector fields = Ogre::StringUtil::split(value, ",", 5);
    if (fields.empty()) {
        return request;
    }
    // The percentage is clamped to 0.01 to 1: "50" gives 0.5, "150" gives 1, and "0" gives 0.01.
    request.reduction = std::max(std::min(Ogre::StringConverter::parseInt(fields[0]) * 0.01, 1.0), 0.01);
    for (size_t i = 1; i < fields.size(); ++i) {
        request.distances.push_back(static_cast<float>(Ogre::StringConverter::parseInt(fields[i])));
        request.distanceTexts.push_back(fields[i]);
    }
    return request;
}

// With reduction 0.5, level 2 keeps 0.5 * 0.5 = 0.25, so it returns 0.75.
float lodLevelReduction(double reduction, int level) {
    return static_cast<float>(1.0 - std::pow(1.0 - reduction, level));
}

std::vector<std::string> lodLogLines(const LodRequest& request) {
    std::vector<std::string> lines;
    int percent = 100;
    for (size_t j = 0; j < request.distanceTexts.size(); ++j) {
        // Truncation carries into the next line: at 0.25 the figures run 25, 6, 1.
        percent = static_cast<int>(percent * request.reduction);
        lines.push_back("Lod" + Ogre::StringConverter::toString(static_cast<int>(j + 1)) + " " +
                        Ogre::StringConverter::toString(percent) + "% at " + request.distanceTexts[j] +
                        "\r\n");
    }
    return lines;
}
