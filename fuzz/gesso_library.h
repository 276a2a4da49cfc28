#pragma once
// The engine-material plug-in (Gesso) of the fuzz build, loaded once for the process and kept to
// its end (a library must outlive the objects it made), its classes in the host's class directory.

#include <cstdlib>
#include <string>
#include <utility>

#include "common/plugin_ids.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "workbench/plugins/plugin_loader.h"

namespace fuzz {

// The classes a chunk stream is read into, in the order the chunk loader target numbers them.
constexpr std::pair<SClass_ID, Class_ID> kGessoClasses[] = {{MATERIAL_CLASS_ID, GESSO_MATERIAL_CLASS_ID},
                                                            {MATERIAL_CLASS_ID, GESSO_TECHNIQUE_CLASS_ID},
                                                            {MATERIAL_CLASS_ID, GESSO_PASS_CLASS_ID},
                                                            {TEXMAP_CLASS_ID, GESSO_TEXTURE_UNIT_CLASS_ID}};

// Loads the library on the first call; aborts when it cannot be loaded, since a target would then
// test placeholders only.
inline void loadGesso() {
    static workbench::PluginLoader* loader = [] {
        auto* l = new workbench::PluginLoader([](const std::string&) {});
        if (!l->LoadLibrary(std::string(FUZZ_PLUGIN_DIR) + "/Gesso.so"))
            std::abort();
        return l;
    }();
    (void)loader;
}

// The descriptor of kGessoClasses[index]; the library is loaded first.
inline ClassDesc* gessoClass(int index) {
    loadGesso();
    ClassDesc* cd = GetClassDirectory().FindClass(kGessoClasses[index].first, kGessoClasses[index].second);
    if (!cd)
        std::abort();
    return cd;
}

} // namespace fuzz
