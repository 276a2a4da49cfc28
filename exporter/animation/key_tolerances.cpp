/*
 * Reads the thinning tolerances from a node's user property into a structure that starts at the
 * defaults, so that text giving fewer values still yields a full set.
 */
#include "exporter/animation/key_tolerances.h"

#include <OgreString.h>
#include <OgreStringConverter.h>
#include <OgreStringVector.h>

#include "host/scene/node.h"

KeyTolerances parseKeyTolerances(const std::string& text) {
    KeyTolerances tolerances;
    float* values[3] = {&tolerances.translation, &tolerances.rotation, &tolerances.scale};
    const Ogre::StringVector parts = Ogre::StringUtil::split(text, ",");
    // The text "0.01, 0.02" sets translation and rotation and leaves scale at 0.001; parts after
    // the third are ignored.
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i) {
        std::string part = parts[i];
        Ogre::StringUtil::trim(part);
        if (!part.empty()) {
            *values[i] = Ogre::StringConverter::parseReal(part, 0.0f);
        }
    }
    return tolerances;
}

KeyTolerances readKeyTolerances(INode& node) {
    std::string text;
    if (!node.GetUserPropString("_KEY_", text)) {
        return {};
    }
    return parseKeyTolerances(text);
}
