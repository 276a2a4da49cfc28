#pragma once
// The engine reads its configuration files and writes its log relative to the working directory;
// the viewport makes the host root directory the working directory around every engine call that
// touches them, and gives the previous one back afterwards.

#include <filesystem>
#include <string>

class ScopedWorkingDir {
public:
    // Switches to dir (nothing when it is empty or cannot be entered: the engine then reports the
    // missing files itself).
    explicit ScopedWorkingDir(const std::string& dir) {
        std::error_code ec;
        previous_ = std::filesystem::current_path(ec);
        if (!dir.empty())
            std::filesystem::current_path(dir, ec);
    }
    ~ScopedWorkingDir() {
        std::error_code ec;
        if (!previous_.empty())
            std::filesystem::current_path(previous_, ec);
    }
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

private:
    std::filesystem::path previous_;
};

// The host root directory (the host directory query 20), empty without a running host.
std::string hostRootDir();
