/*
 * Reserves a temporary file with mkstemp on construction, renames it over the target in commit(),
 * and removes it on destruction unless that rename succeeded.
 */
#include "exporter/frame/pending_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

PendingFile::PendingFile(std::string target) : target_(std::move(target)) {
    std::filesystem::path t(target_);
    // Staying in the target's folder lets rename() work without crossing filesystems; "a/b.mesh"
    // gives "a/.b.mesh.XXXXXX".
    std::string pattern = (t.parent_path() / ("." + t.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        throw std::runtime_error("cannot create a file in the folder of " + target_ + ": " +
                                 std::strerror(errno));
    // Give the file the permissions a new file would get (mkstemp makes it private).
    mode_t mask = umask(0);
    // umask can only be read by setting it, so the old value is restored; 022 gives mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    temporary_ = name.data();
}

PendingFile::~PendingFile() {
    if (!committed_)
        std::remove(temporary_.c_str());
}

void PendingFile::commit() {
    std::error_code ec;
    // On error file_size returns the largest value, not 0, so ec is checked too.
    if (std::filesystem::file_size(temporary_, ec) == 0 || ec)
        throw std::runtime_error("nothing was written for " + target_);
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
        throw std::runtime_error("cannot replace " + target_ + ": " + std::strerror(errno));
    committed_ = true;
}
