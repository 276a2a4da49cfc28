#pragma once
// How every viewport operation that calls the engine reports a failure: an engine exception shows
// its full description in a message box "Ogre Message" owned by the host main window and goes to
// the engine log after the line "=== TallowCore Message ==="; any other exception shows the fixed
// advice text. The operation ends there; whatever it built so far stays.

#include <exception>
#include <string>

#include <OGRE/OgreException.h>

// The advice shown for exceptions that are not the engine's.
extern const char* const OTHER_ERROR_TEXT;     // "...save your work.\n\nReport it"
extern const char* const OTHER_ERROR_TEXT_SKY; // the sky and world-geometry variant, one line break

void engineErrorReport(const Ogre::Exception& e);
void otherErrorReport(const char* text = OTHER_ERROR_TEXT);
// The two engine log lines of an engine error (nothing while no engine log exists).
void logEngineError(const std::string& description);

// Runs op and reports what it throws as above; true when it returned normally.
template <class Op> bool guardEngine(Op&& op, const char* otherText = OTHER_ERROR_TEXT) {
    try {
        op();
        return true;
    } catch (const Ogre::Exception& e) {
        engineErrorReport(e);
    } catch (...) {
        otherErrorReport(otherText);
    }
    return false;
}
