#pragma once
// The host's engine configuration folder (the host root, where the live viewport reads the
// engine's configuration) as the process's current directory for one scope, so that relative
// resource names resolve as the engine resolves them; the caller's directory afterwards. Without
// a host, or when a folder cannot be entered, the directory stays as it is.

#include <filesystem>

namespace gesso {

class EngineDirectory {
public:
    EngineDirectory();
    ~EngineDirectory();
    EngineDirectory(const EngineDirectory&) = delete;
    EngineDirectory& operator=(const EngineDirectory&) = delete;

private:
    std::filesystem::path saved_;
};

} // namespace gesso
