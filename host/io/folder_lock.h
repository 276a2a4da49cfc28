#pragma once
// An advisory lock on a folder for one run that writes into it, so that two runs never mix their
// files there: flock(2) on the folder itself, released when the object goes or the process ends
// (also when it is killed), so a crashed run never leaves a stale lock behind.

#include <string>

#include "host/api.h"

class HOST_API FolderLock {
public:
    // Tries the exclusive lock on `folder` without waiting; held() says whether it was taken
    // (false: another process holds it). Throws std::system_error naming `folder` when the folder
    // cannot be opened or locked for another reason.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};
