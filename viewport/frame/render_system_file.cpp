/*
 * Reads and replaces the render system choice in Kestrel.cfg, with one table translating between
 * ids and engine names. Writing starts by reading the current choice, so an unchanged id touches
 * nothing, and a failed write ends in a message box instead of an exception.
 */
#include "viewport/frame/render_system_file.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <OGRE/OgreConfigFile.h>
#include <OGRE/OgreException.h>

#include "host/io/file_replacement.h"
#include "host/ui/message_box.h"
#include "viewport/frame/working_dir.h"

namespace {
// Indexed by id minus 1: id 2 picks entry 1, the Direct3D9 name.
const char* const RENDER_SYSTEM_NAMES[] = {"OpenGL Rendering Subsystem", "Direct3D9 Rendering SubSystem"};
}

int readRenderSystem(const std::string& rootDir) {
    ScopedWorkingDir inRoot(rootDir);
    Ogre::ConfigFile cfg;
    // Tab is among the separators, so the line writeRenderSystem produces reads back as key and
    // value.
    cfg.load("Kestrel.cfg", "\t:=", false);
    const Ogre::String name = cfg.getSetting("Render System");
    for (int id = 1; id <= 2; ++id)
        if (name == RENDER_SYSTEM_NAMES[id - 1])
            return id;
    return 0;
}

void writeRenderSystem(const std::string& rootDir, int id, bool engineRunning, HWND owner) {
    int current = 0;
    try {
        current = readRenderSystem(rootDir);
    } catch (const Ogre::Exception&) {
        // No file yet: any valid id is a change.
    }
    if (id == current)
        return;
    // Must stay ahead of the table lookup: id 3 would read entry 2 of a two-entry table.
    if (id != 1 && id != 2) {
        MessageBox(owner, "Render Device Type Id not valid.", "Kestrel Message", MB_OK);
        return;
    }
    const std::string text = std::string("Render System\t") + RENDER_SYSTEM_NAMES[id - 1];
    try {
        // Written whole beside the old file and renamed over it: a failed write keeps the old one.
        replaceFileAtomically((std::filesystem::path(rootDir) / "Kestrel.cfg").string(),
                              [&](const std::string& temporary) {
                                  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                                  out << text;
                                  // Closing flushes the buffered text, so a write that fails only
                                  // then still shows in the stream state tested next.
                                  out.close();
                                  if (!out)
                                      throw std::runtime_error("cannot write Kestrel.cfg");
                              });
    } catch (const std::exception&) {
        MessageBox(owner, "Unable to update Kestrel.cfg file.\n\nSee if you have access permissions",
                   "Kestrel Message", MB_OK);
        return;
    }
    if (engineRunning)
        MessageBox(owner, "New Render System will be used at the next Kestrel Viewport activation",
                   "Kestrel Message", MB_OK);
}
