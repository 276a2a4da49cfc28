#include "enginematerial/plugin/strings.h"

#include <map>

namespace gesso {

const std::string& GetString(int id) {
    // "Techniqe" is how the class has always been named in saved scenes and scripts.
    static const std::map<int, std::string> table = {
        {IDS_LIB_DESCRIPTION, "Ogre Exporter Material"},
        {IDS_MATERIAL_CLASS, "Ogre Material"},
        {IDS_MATERIAL_ROLLOUT, "Ogre Material Basic Parameters"},
        {IDS_SPIN, "Spin"},
        {IDS_PASS_CLASS, "Ogre Pass"},
        {IDS_MATERIAL, "Material"},
        {IDS_MATERIAL_STATE, "MaterialState"},
        {IDS_PASS_ROLLOUT, "Pass Basic Parameters"},
        {IDS_TECHNIQUE_CLASS, "Ogre Techniqe"},
        {IDS_TECHNIQUE_ROLLOUT, "Technique Basic Parameters"},
        {IDS_TEXTURE_UNIT_CLASS, "Ogre TextureUnit"},
        {IDS_TEXTURE_UNIT_ROLLOUT, "TextureUnit Basic Parameters"},
        {IDS_VERTEX_PROGRAM_ROLLOUT, "Vertex Shader (Program)"},
        {IDS_FRAGMENT_PROGRAM_ROLLOUT, "Pixel Shader (Program)"},
        {IDS_INTERFACE_DESC, "OgreMaterial"},
        // "Evalute" is the description scripts have always listed.
        {IDS_EVALUATE_FN, "Evalute Material"},
        {IDS_MATERIAL_PARAM, "Material"},
    };
    static const std::string none;
    auto it = table.find(id);
    return it == table.end() ? none : it->second;
}

} // namespace gesso
