#include "exporter/state/export_log.h"

ExportLog::ExportLog(const std::string& filePath) : Ogre::Log(filePath, false, false) {}

void ExportLog::logMessage(const std::string& message, Ogre::LogMessageLevel level, bool maskDebug) {
    if (static_cast<int>(level) + static_cast<int>(getLogDetail()) < 4)
        return;
    text_ += message;
    Ogre::Log::logMessage(message, level, maskDebug);
}
