// A Gesso pass as plain data: its block, its texture slots and its GPU programs.

#include <OgreHighLevelGpuProgramManager.h>

#include "common/gesso_objects.h"
#include "common/gesso_params.h"
#include "exporter/materials/engine_material_conversion.h"
#include "exporter/materials/engine_value_tables.h"
#include "exporter/materials/standard_material_conversion.h"
#include "host/plugin/paramblock.h"
#include "host/scene/material.h"

using namespace gesso;

namespace {

// The host colour supplies three channels, so alpha is fixed at 1.
Ogre::ColourValue opaque(const Color& c) {
    return Ogre::ColourValue(c.r, c.g, c.b, 1.0f);
}

// Why the pass holds no parameter set for the program `name`, as far as the exporter can tell.
std::string missingSetReason(const std::string& name, IPassPrograms* programs, ProgramSlot slot) {
    // The causes are tested in order of dependence: stored parameters, then a manager, then the
    // program in that manager. The last answer is what remains once these are ruled out, so
    // reordering the tests would give misleading messages or use a null manager.
    if (!programs || programs->programParameters(slot).empty())
        return "the pass stores no parameters for it";
    Ogre::HighLevelGpuProgramManager* manager = Ogre::HighLevelGpuProgramManager::getSingletonPtr();
    if (!manager)
        return "the run has no GPU program manager";
    if (!manager->getByName(name))
        return "no program of that name is declared in the run's resource locations";
    return "the engine could not make its parameters";
}

// Steps 8 and 9 of the conversion: a switched-on, named program and the pass's parameter set.
void convertProgram(Mtl* pass, IParamBlock2& block, ProgramSlot slot, PassEntry& entry) {
    const bool vertex = slot == ProgramSlot::vertex;
    const std::string name = block.GetStr(vertex ? pass_vertexProgram : pass_fragmentProgram);
    // Returning here leaves the name in the entry empty, which setProgram later takes to mean no
    // program.
    if (!block.GetInt(vertex ? pass_vertexProgramOn : pass_fragmentProgramOn) || name.empty())
        return;
    // Called for its effect, with the result ignored: these special block numbers ask the pass to
    // prepare its parameter set. It has to come before parameterSet, which fetches that set.
    pass->GetParamBlock(vertex ? kPrepareVertexParameters : kPrepareFragmentParameters);
    auto* programs = static_cast<IPassPrograms*>(pass->GetInterface(PASS_PROGRAMS_INTERFACE_ID));
    Ogre::GpuProgramParametersSharedPtr set = programs ? programs->parameterSet(slot) : nullptr;
    // Worked out before the set is moved into the entry. The name is stored even when the set is
    // null, so that compiling can report the program along with this reason.
    std::string problem = set ? std::string() : missingSetReason(name, programs, slot);
    (vertex ? entry.vertexProgram : entry.fragmentProgram) = name;
    (vertex ? entry.vertexParameters : entry.fragmentParameters) = std::move(set);
    (vertex ? entry.vertexProgramProblem : entry.fragmentProgramProblem) = std::move(problem);
}

} // namespace

void convertEnginePass(Mtl* pass, PassEntry& entry, bool liveMaterialMode) {
    // Without a block the entry keeps whatever values the caller gave it, normally the defaults.
    IParamBlock2* b = pass->GetParamBlock(0);
    if (!b)
        return;
    // These three colours and the shininess come from the material interface, while the emissive
    // and fog colours are read from the block.
    entry.diffuse = opaque(pass->GetDiffuse(0));
    entry.ambient = opaque(pass->GetAmbient(0));
    entry.specular = opaque(pass->GetSpecular(0));
    entry.selfIllumination = opaque(b->GetColor(pass_emissive));
    entry.lighting = b->GetInt(pass_lighting) != 0;
    // The four switches are independent bits: ambient and diffuse together give 1 | 2 = 3, and
    // none leaves TVC_NONE.
    int tracking = Ogre::TVC_NONE;
    if (b->GetInt(pass_ambientVC))
        tracking |= Ogre::TVC_AMBIENT;
    if (b->GetInt(pass_diffuseVC))
        tracking |= Ogre::TVC_DIFFUSE;
    if (b->GetInt(pass_specularVC))
        tracking |= Ogre::TVC_SPECULAR;
    if (b->GetInt(pass_emissiveVC))
        tracking |= Ogre::TVC_EMISSIVE;
    entry.vertexColourTracking = static_cast<Ogre::TrackVertexColourType>(tracking);
    entry.shininess = pass->GetShininess(0);
    // One blend type from the block determines both factors, so they are looked up as a pair.
    const BlendFactors blend = passBlendFactors(b->GetInt(pass_blendType));
    entry.sourceBlend = blend.source;
    entry.destinationBlend = blend.destination;
    entry.shading = static_cast<Ogre::ShadeOptions>(b->GetInt(pass_shading));
    entry.colourWrite = b->GetInt(pass_colorWrite) != 0;
    entry.depthFunction = static_cast<Ogre::CompareFunction>(b->GetInt(pass_depthFunc));
    entry.depthBias = static_cast<unsigned short>(b->GetInt(pass_depthBias));
    entry.depthCheck = b->GetInt(pass_depthCheck) != 0;
    entry.depthWrite = b->GetInt(pass_depthWrite) != 0;
    entry.alphaRejectFunction = static_cast<Ogre::CompareFunction>(b->GetInt(pass_alphaFunc));
    // Only the low byte is kept: 255 stays 255, while 256 would become 0.
    entry.alphaRejectValue = static_cast<unsigned char>(b->GetInt(pass_alphaValue) & 0xFF);
    entry.hardwareCulling = static_cast<Ogre::CullingMode>(b->GetInt(pass_cullHardware));
    entry.softwareCulling = static_cast<Ogre::ManualCullingMode>(b->GetInt(pass_cullSoftware));
    // Assigning makes the optional set whatever the number is, so a pass converted here does not
    // fall back on the engine's default.
    entry.maxLights = b->GetInt(pass_maxLights);
    entry.oncePerLight = b->GetInt(pass_oncePerLight) != 0;
    // Stored unchecked; setUpEnginePass treats a number outside 0 to 2 as every light type.
    entry.lightType = b->GetInt(pass_lightType);
    entry.fogMode = static_cast<Ogre::FogMode>(b->GetInt(pass_fogType));
    entry.fogColour = opaque(b->GetColor(pass_fogColor));
    entry.fogStart = b->GetFloat(pass_fogStart);
    entry.fogEnd = b->GetFloat(pass_fogEnd);
    entry.fogDensity = b->GetFloat(pass_fogDensity);

    entry.textureUnits.clear();
    // Units follow slot order and close up over gaps: with slots 0 and 2 in use, they become units
    // 0 and 1. A slot needs both a map and its switch, whose id is pass_on1 plus the slot number.
    for (int i = 0; i < pass->NumSubTexmaps(); ++i)
        if (Texmap* map = pass->GetSubTexmap(i); map && b->GetInt(static_cast<ParamID>(pass_on1 + i)))
            addTextureLayer(entry.textureUnits, map, 0, LayerKind::plain, liveMaterialMode);

    // The two programs are handled separately, so one may lack its parameter set while the other
    // is complete.
    convertProgram(pass, *b, ProgramSlot::vertex, entry);
    convertProgram(pass, *b, ProgramSlot::fragment, entry);
}
