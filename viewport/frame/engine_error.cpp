/*
 * Turns a caught failure into a message box over the host main window; an engine exception also
 * leaves its full description in the engine log.
 */
#include "viewport/frame/engine_error.h"

#include <OGRE/OgreLogManager.h>

#include "host/scene/interface.h"
#include "host/ui/message_box.h"

const char* const OTHER_ERROR_TEXT =
    "An Exception has been raised.\nYou are advised to save your work.\n\nReport it";
const char* const OTHER_ERROR_TEXT_SKY =
    "An Exception has been raised.\nYou are advised to save your work.\nReport it";

namespace {
// Null while the host offers no interface; the box then has no owner window.
HWND mainWindow() {
    Interface* ip = GetCOREInterface();
    return ip ? ip->GetMAXHWnd() : nullptr;
}
} // namespace

void logEngineError(const std::string& description) {
    // The engine can fail before its log manager is made, so the pointer is tested.
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr()) {
        log->logMessage("=== TallowCore Message ===", Ogre::LML_NORMAL);
        log->logMessage(description, Ogre::LML_NORMAL);
    }
}

void engineErrorReport(const Ogre::Exception& e) {
    MessageBox(mainWindow(), e.getFullDescription(), "Ogre Message", MB_OK);
    logEngineError(e.getFullDescription());
}

void otherErrorReport(const char* text) {
    MessageBox(mainWindow(), text, "Ogre Message", MB_OK);
}
