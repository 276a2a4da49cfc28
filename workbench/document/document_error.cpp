/*
 * Joins file, place and reason into the what() text, dropping an empty part together with its
 * separator.
 */
#include "workbench/document/document_error.h"

namespace workbench {

namespace {
std::string describe(const std::string& file, const std::string& path, const std::string& reason) {
    return (file.empty() ? std::string() : file + ": ") + (path.empty() ? std::string() : path + ": ") +
           reason;
}
} // namespace

// describe() reads the strings whole, because the base is initialised before the members move them
// away.
DocumentError::DocumentError(std::string file, std::string path, std::string reason)
    : std::runtime_error(describe(file, path, reason)), file_(std::move(file)), path_(std::move(path)),
      reason_(std::move(reason)) {}

} // namespace workbench
