// The scene document reader with its binary side file, as the workbench's commands read documents:
// with the engine-material plug-in loaded, so that its plug-in records become live objects
// (their chunks and parameter blocks read). An input is the document's text, then a NUL byte,
// then the bytes of the side file "scene.bin" (no NUL: no side file), so that the mutator changes
// both; JSON text holds no NUL of its own. A document that loads is saved again and the saved form
// must load: what the reader accepts, the writer must be able to hand back.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "fuzz/fuzz_folder.h"
#include "fuzz/gesso_library.h"
#include "workbench/document/scene_document.h"
#include "workbench/plugins/plugin_hooks.h"

namespace {

const fuzz::FuzzFolder& folder() {
    static const fuzz::FuzzFolder f;
    return f;
}

const workbench::PluginHooks& hooks() {
    static const workbench::PluginHooks* h = [] {
        fuzz::loadGesso();
        return new workbench::PluginHooks(workbench::pluginHooks([](const std::string&) {}));
    }();
    return *h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const auto* nul = static_cast<const char*>(std::memchr(text, 0, size));
    const std::size_t documentSize = nul ? static_cast<std::size_t>(nul - text) : size;
    folder().write("scene.json", text, documentSize);
    if (nul)
        folder().write("scene.bin", nul + 1, size - documentSize - 1);
    else
        folder().remove("scene.bin");

    const std::string path = (folder().path() / "scene.json").string();
    std::unique_ptr<workbench::Scene> scene;
    try {
        scene = workbench::loadScene(path, &hooks());
    } catch (const workbench::DocumentError&) {
        return 0;
    }
    nlohmann::json saved;
    try {
        saved = workbench::writeScene(*scene, &hooks());
    } catch (const workbench::DocumentError&) {
        // A value the reader accepts but JSON cannot write (a transform that overflows) is refused
        // by name, which is the documented outcome.
        return 0;
    }
    try {
        workbench::readScene(saved, path, &hooks());
    } catch (const workbench::DocumentError& e) {
        std::cerr << "a saved document does not load again: " << e.what() << "\n";
        std::abort();
    }
    return 0;
}
