// Writes the seed corpus of the chunk loader target (fuzz/corpus/chunk_loader): the saved form of
// each engine-material class, fresh and with values set, in both of the target's paths. Run from
// the fuzz build: fuzz_chunk_seeds DIR.

#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/gesso_objects.h"
#include "common/gesso_params.h"
#include "fuzz/gesso_library.h"
#include "host/core/chunks.h"
#include "host/plugin/paramblock.h"
#include "host/plugin/plugin_object_io.h"
#include "host/scene/material.h"

namespace {

void writeSeed(const std::string& path, unsigned char selector, const std::vector<unsigned char>& stream) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.put(static_cast<char>(selector));
    out.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
}

// The object's own chunks, as a document's plug-in record holds them.
std::vector<unsigned char> ownChunks(ReferenceTarget& object) {
    ISave save;
    object.Save(&save);
    return save.TakeBuffer();
}

// Values in the parts of each class that have chunks of their own.
void edit(ReferenceTarget& object, int index) {
    if (auto* m = dynamic_cast<MtlBase*>(&object))
        m->SetName("Seed " + std::to_string(index));
    if (index == 2) {
        auto* programs =
            static_cast<gesso::IPassPrograms*>(object.GetInterface(gesso::PASS_PROGRAMS_INTERFACE_ID));
        auto& vertex = programs->programParameters(gesso::ProgramSlot::vertex);
        vertex.push_back(
            std::make_unique<gesso::ProgramParameter>(gesso::ProgramParameterKind::autoConstant));
        vertex.back()->setName("worldViewProj");
        vertex.back()->setAuto(8, 0, 0.0f);
        auto& fragment = programs->programParameters(gesso::ProgramSlot::fragment);
        const float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        fragment.push_back(std::make_unique<gesso::ProgramParameter>(gesso::ProgramParameterKind::matrix4x4));
        fragment.back()->setName("tint");
        fragment.back()->setValues(m, 16);
        object.GetParamBlock(0)->SetValue(gesso::pass_vertexProgram, 0, "Sample/TintVP");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_chunk_seeds DIR\n";
        return 2;
    }
    const char* names[] = {"material", "technique", "pass", "texture_unit"};
    for (int i = 0; i < 4; ++i) {
        ClassDesc* cd = fuzz::gessoClass(i);
        for (bool edited : {false, true}) {
            std::unique_ptr<ReferenceTarget> object(
                static_cast<ReferenceTarget*>(static_cast<Animatable*>(cd->Create(false))));
            if (edited)
                edit(*object, i);
            const std::string base = std::string(argv[1]) + "/" + names[i] + (edited ? "_edited" : "");
            std::string error;
            writeSeed(base + "_chunks", static_cast<unsigned char>(i), ownChunks(*object));
            writeSeed(base + "_saved", static_cast<unsigned char>(i | 4), SavePluginObject(*object, &error));
        }
    }
    return 0;
}
