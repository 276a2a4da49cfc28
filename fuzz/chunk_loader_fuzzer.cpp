// The chunk loader as plug-in data reaches it: the engine-material plug-in's objects (material,
// technique, pass, texture unit) reading a chunk stream. The first byte of an input picks the
// class (bits 0-1) and the path (bit 2): clear, the object's own Load over the stream, as a scene
// document's plug-in record is read (workbench/plugins/plugin_hooks.cpp); set, the whole saved
// form with its parameter blocks (LoadPluginObject). The rest is the stream. An object that read
// its stream must save again.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/gesso_library.h"
#include "host/core/chunks.h"
#include "host/core/reference.h"
#include "host/plugin/plugin_object_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    ClassDesc* cd = fuzz::gessoClass(data[0] & 3);
    const bool wholeForm = (data[0] & 4) != 0;
    std::vector<unsigned char> stream(data + 1, data + size);

    std::unique_ptr<ReferenceTarget> object(
        static_cast<ReferenceTarget*>(static_cast<Animatable*>(cd->Create(true))));
    bool loaded;
    if (wholeForm) {
        std::string error;
        loaded = LoadPluginObject(*object, stream, &error);
    } else {
        ILoad load(std::move(stream));
        loaded = object->Load(&load) == IO_OK && !load.Failed();
    }
    if (loaded) {
        std::string error;
        if (SavePluginObject(*object, &error).empty()) {
            std::cerr << "an object that loaded does not save: " << error << "\n";
            std::abort();
        }
    }
    return 0;
}
