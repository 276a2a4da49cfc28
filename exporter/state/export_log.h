#pragma once
// The log of one file export: written to its file and collected in memory for the log window.
// Created at the start of a file export, passed by pointer to the walk and to every compiler
// (which log nothing when handed null), destroyed at its end. Not registered with the engine's
// log manager, so engine messages never reach it.

#include <string>

#include <OGRE/OgreLog.h>

class ExportLog : public Ogre::Log {
public:
    // Opens (truncates) the file at filePath. A file that cannot be opened loses nothing from
    // text(). Debug output is off: on this platform the engine's debugger channel is the console,
    // which would repeat the log window's text.
    explicit ExportLog(const std::string& filePath);

    // Accepts the message when level + log detail is at least 4 (with the normal detail: levels
    // 2 and 3, not 1), appends it to text() verbatim and writes it to the file, one time-stamped
    // line per call. Exporter messages carry their own "\r\n" and use level 2.
    void logMessage(const std::string& message, Ogre::LogMessageLevel level = Ogre::LML_NORMAL,
                    bool maskDebug = false);

    // Every accepted message, in order, without separators.
    const std::string& text() const { return text_; }

private:
    std::string text_;
};
