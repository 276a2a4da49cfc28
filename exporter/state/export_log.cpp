#include "exporter/state/export_log.h"

ExportLog::ExportLog(const std::string& filePath) : Ogre::Log(filePath, false, false) {}

ExportLog::~ExportLog() {
    if (!pending_.empty())
        Ogre::Log::logMessage(pending_, pendingLevel_, false);
}

// The engine log ends every line itself: the file gets one time-stamped line per line of the
// messages, pieces of a line joined, with the messages' own line ends taken out.
void ExportLog::logMessage(const std::string& message, Ogre::LogMessageLevel level, bool maskDebug) {
    if (static_cast<int>(level) + static_cast<int>(getLogDetail()) < 4)
        return;
    text_ += message;
    if (pending_.empty())
        pendingLevel_ = level;
    for (char c : message) {
        if (c == '\n') {
            if (!pending_.empty() && pending_.back() == '\r')
                pending_.pop_back();
            Ogre::Log::logMessage(pending_, pendingLevel_, maskDebug);
            pending_.clear();
            pendingLevel_ = level;
        } else {
            pending_ += c;
        }
    }
}

void ExportLog::recordFailure(const std::string& object, const std::string& reason) {
    for (const ObjectFailure& known : failures_)
        if (known.object == object)
            return;
    failures_.push_back({object, reason});
}
