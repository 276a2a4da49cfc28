/*
 * Asks the host only in live material mode; otherwise the name is split as plain text, so
 * "maps/wood.png" gives "wood.png" whether or not the file exists.
 */
#include "exporter/materials/texture_name.h"

#include <OgreString.h>

#include "host/scene/texmap.h"

std::string engineTextureName(const std::string& storedName, bool liveMaterialMode) {
    if (liveMaterialMode) {
        BitmapInfo info;
        info.SetName(storedName);
        std::string fullPath;
        if (BMMGetFullFilename(&info, fullPath))
            return fullPath;
        return storedName;
    }
    Ogre::String baseName, path;
    Ogre::StringUtil::splitFilename(storedName, baseName, path);
    return baseName;
}
