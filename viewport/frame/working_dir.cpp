/*
 * Asks the running host for its root directory.
 */
#include "viewport/frame/working_dir.h"

#include "host/scene/interface.h"

std::string hostRootDir() {
    Interface* ip = GetCOREInterface();
    // An empty string makes ScopedWorkingDir stay put.
    return ip ? ip->GetDir(APP_MAXROOT_DIR) : std::string();
}
