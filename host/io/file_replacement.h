#pragma once
// Replacing a file only once its new content is complete, for every writer of the exporter and
// the workbench: the content goes to a temporary file beside the target (same folder, so the
// rename cannot cross file systems), is checked, and only then renamed over the target. When
// anything fails the target keeps its old content and the temporary file is removed.

#include <functional>
#include <string>

#include "host/api.h"

// The temporary file a replacement of `target` writes: `target` + ".part".
HOST_API std::string replacementTemporaryFor(const std::string& target);

// Renames the complete `temporary` over `target`. On failure removes `temporary` and throws
// std::system_error whose text names `target`; `target` is then unchanged.
HOST_API void moveOverTarget(const std::string& temporary, const std::string& target);

// Creates replacementTemporaryFor(path) (a stale one from an interrupted save is removed first)
// with the permissions a new file gets, has `write` fill it (it is given the temporary file's
// name), checks it with `verify` (may be empty), then renames it over `path`. When `write` or
// `verify` throws, or the temporary file cannot be created or renamed, the temporary file is
// removed, `path` is left as it was and the exception propagates (std::system_error naming
// `path` for the file operations).
HOST_API void replaceFileAtomically(const std::string& path,
                                    const std::function<void(const std::string&)>& write,
                                    const std::function<void(const std::string&)>& verify = {});

// From this call on, SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the temporary files of every
// replacement under way, then end the process as the signal would have (default action). Call
// once, early, from the program's main thread; replacements from any thread are covered.
HOST_API void removeReplacementTemporariesOnSignals();

// Whether `name` (a bare file name) is a temporary this helper makes for one of the files an
// export writes (.osm, .mesh, .skeleton, .material, each + ".part"): a leftover of a run that was
// killed, safe to remove while no other run writes into its folder.
HOST_API bool isExportTemporaryName(const std::string& name);
