#pragma once
// Replacing a file only once its new content is complete.

#include <functional>
#include <string>

// Has `write` fill a new temporary file beside `path` (it is given the temporary file's name),
// checks it with `verify`, then renames it over `path`. When `write` or `verify` throws, the
// temporary file is removed, `path` is left as it was and the exception propagates. The new
// file gets the permissions a newly created file would get.
void replaceFileAtomically(const std::string& path, const std::function<void(const std::string&)>& write,
                           const std::function<void(const std::string&)>& verify);
