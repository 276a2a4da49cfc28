#pragma once
// The log of one file export: written to its file and collected in memory for the log window.
// Created at the start of a file export, passed by pointer to the walk and to every compiler
// (which log nothing when handed null), destroyed at its end. Not registered with the engine's
// log manager, so engine messages never reach it.

#include <string>
#include <vector>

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

    // An object of the run that was not exported whole, and why.
    struct ObjectFailure {
        std::string object;
        std::string reason;
    };
    // Records that `object` (a host node's name) failed for `reason`; the first reason of an
    // object is kept, later ones of the same object are dropped. The run goes on; its end
    // reports the failures and fails the export.
    void recordFailure(const std::string& object, const std::string& reason);
    // The failed objects in the order they first failed.
    const std::vector<ObjectFailure>& failures() const { return failures_; }

private:
    std::string text_;
    std::string pending_; // the line being pieced together for the file
    Ogre::LogMessageLevel pendingLevel_ = Ogre::LML_NORMAL;
    std::vector<ObjectFailure> failures_;
};
