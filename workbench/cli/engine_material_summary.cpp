/*
 * Prints an engine material as an indented outline of techniques and their passes.
 * describeEngineMaterial walks the technique slots and hands enabled engine techniques to
 * describeTechnique, which hands enabled engine passes to describePass. A line is built in pieces
 * across these calls: the caller writes number and name, and whichever branch follows must end it
 * with a newline.
 */
#include "workbench/cli/engine_material_summary.h"

#include <string>

#include "common/gesso_params.h"
#include "common/plugin_ids.h"
#include "host/plugin/paramblock.h"
#include "host/scene/material.h"
#include "host/scene/texmap.h"

namespace workbench {

namespace {

using namespace gesso;

std::string quoted(MtlBase* m) {
    return "\"" + m->GetName() + "\"";
}

void describePass(Mtl& pass, std::ostream& out) {
    IParamBlock2* b = pass.GetParamBlock(0);
    int units = 0;
    // A unit counts only when its slot holds a map and its switch is on. The ids are reached by
    // adding i, so pass_unit1 and pass_on1 must each start a run of kTextureUnitSlots consecutive
    // ids.
    for (int i = 0; i < kTextureUnitSlots; ++i)
        if (b->GetTexmap(static_cast<ParamID>(pass_unit1 + i)) &&
            b->GetInt(static_cast<ParamID>(pass_on1 + i)))
            ++units;
    static const char* const blends[] = {"alpha blend", "colour blend", "add", "modulate"};
    const int blend = b->GetInt(pass_blendType);
    out << ": " << units << " texture unit" << (units == 1 ? "" : "s");
    // A blend type outside the four names is left out rather than read past the table.
    if (blend >= 0 && blend <= 3)
        out << ", " << blends[blend];
    if (b->GetInt(pass_fogType) != 0)
        out << ", fog " << b->GetInt(pass_fogType);
    if (b->GetInt(pass_vertexProgramOn) && !b->GetStr(pass_vertexProgram).empty())
        out << ", vertex program " << b->GetStr(pass_vertexProgram);
    if (b->GetInt(pass_fragmentProgramOn) && !b->GetStr(pass_fragmentProgram).empty())
        out << ", fragment program " << b->GetStr(pass_fragmentProgram);
    out << "\n";
}

void describeTechnique(Mtl& technique, std::ostream& out, const std::string& pad) {
    IParamBlock2* b = technique.GetParamBlock(0);
    for (int i = 0; i < kPassSlots; ++i) {
        Mtl* pass = technique.GetSubMtl(i);
        if (!pass)
            continue;
        // Numbers follow the slot, not the count of filled ones: passes in slots 0 and 2 print as
        // pass 1 and pass 3.
        out << pad << "pass " << i + 1 << " " << quoted(pass);
        if (!b->GetInt(static_cast<ParamID>(tech_on1 + i)))
            out << ": off\n";
        else if (pass->ClassID() == GESSO_PASS_CLASS_ID)
            describePass(*pass, out);
        else
            out << ": host material, converted as a standard material\n";
    }
}

} // namespace

void describeEngineMaterial(Mtl& material, std::ostream& out, int indent) {
    if (material.ClassID() != GESSO_MATERIAL_CLASS_ID || !material.GetParamBlock(0))
        return;
    const std::string pad(static_cast<size_t>(indent), ' ');
    IParamBlock2* b = material.GetParamBlock(0);
    const bool lods = b->GetInt(mtl_techniquesAreLods) != 0;
    for (int d = 0; d < kTechniqueSlots; ++d) {
        // Techniques begin at sub-material 1, while their switches and distances count from 0: d =
        // 1 takes sub-material 2, mtl_on1 + 1 and mtl_lod1 + 1, and prints as technique 2.
        Mtl* technique = material.GetSubMtl(d + 1);
        if (!technique)
            continue;
        out << pad << "technique " << d + 1 << " " << quoted(technique);
        if (!b->GetInt(static_cast<ParamID>(mtl_on1 + d))) {
            out << ": off\n";
            continue;
        }
        // The first technique is the nearest level: its distance is never used.
        if (lods && d > 0)
            out << ", LOD distance " << b->GetInt(static_cast<ParamID>(mtl_lod1 + d));
        if (technique->ClassID() == GESSO_TECHNIQUE_CLASS_ID) {
            out << "\n";
            describeTechnique(*technique, out, pad + "  ");
        } else {
            out << ": host material, one pass converted as a standard material\n";
        }
    }
}

} // namespace workbench
