#pragma once
// A file that replaces its target only once it is complete: writers fill a temporary file in the
// target's folder, and commit() renames it over the target. Until then, and when the writer
// fails, the target keeps its old content; an uncommitted temporary file is removed.

#include <string>

class PendingFile {
public:
    // Reserves a new, unique temporary file beside target. Throws std::runtime_error naming the
    // folder when no file can be created there.
    explicit PendingFile(std::string target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Where the writer writes.
    const std::string& path() const { return temporary_; }
    // Moves the written file over the target. Throws std::runtime_error naming the target when
    // nothing was written or the rename fails; the target is then unchanged.
    void commit();

private:
    std::string target_;
    std::string temporary_;
    bool committed_ = false;
};
