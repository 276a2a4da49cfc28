/*
 * Takes both the names and the datum forms from the engine's own definition table, so a name's
 * index in the list is the engine's type value. The list is built once, at the first call.
 */
#include "viewport/shader_editor/auto_constants.h"

#include <OGRE/OgreGpuProgramParams.h>
#include <OGRE/OgreStringConverter.h>

namespace shader_editor {

const std::vector<std::string>& autoConstantNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        const size_t count = Ogre::GpuProgramParameters::getNumAutoConstantDefinitions();
        for (size_t i = 0; i < count; ++i) {
            std::string name = Ogre::GpuProgramParameters::getAutoConstantDefinition(i)->name;
            Ogre::StringUtil::toUpperCase(name);
            out.push_back(name);
        }
        return out;
    }();
    return names;
}

bool autoConstantDatumIsReal(int type) {
    // The sign is tested before the cast, since -1 as size_t would become a huge index.
    if (type < 0 || static_cast<size_t>(type) >= Ogre::GpuProgramParameters::getNumAutoConstantDefinitions())
        return false;
    return Ogre::GpuProgramParameters::getAutoConstantDefinition(static_cast<size_t>(type))->dataType ==
           Ogre::GpuProgramParameters::ACDT_REAL;
}

} // namespace shader_editor
