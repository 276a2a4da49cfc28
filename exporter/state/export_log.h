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
    // Writes a last line that no line end closed.
    ~ExportLog();

    // Accepts the message when level + log detail is at least 4 (with the normal detail: levels
    // 2 and 3, not 1) and appends it to text() verbatim. Exporter messages carry their own
    // "\r\n" and use level 2, and some come in pieces ("Exporting Object: ", the name, "\r\n"):
    // the file gets one time-stamped line for each line of the messages, its pieces joined and
    // without the line end, which the engine log writes itself.
    void logMessage(const std::string& message, Ogre::LogMessageLevel level = Ogre::LML_NORMAL,
                    bool maskDebug = false);

    // Every accepted message, in order, without separators.
    const std::string& text() const { return text_; }

private:
    std::string text_;
    std::string pending_; // the line being pieced together for the file
    Ogre::LogMessageLevel pendingLevel_ = Ogre::LML_NORMAL;
};
