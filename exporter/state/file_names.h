#pragma once
// Output file names made from host names (nodes, materials, user properties). Such names may
// hold anything; the files they name must stay inside the export folder and be creatable on any
// file system. Engine resource names keep the host names unchanged; only file names go through here.

#include <string>

// The host name as a single file name: path separators, characters that file systems reject
// (control characters and : * ? " < > |) become "_", and a name of dots only ("", ".", "..")
// becomes underscores, so the result never names a folder or leaves the current one.
std::string sanitizeFileName(const std::string& name);

// Where a bare output file name of an export lands: `folder` joined with the sanitised name
// (the working directory when `folder` is empty).
std::string exportFilePath(const std::string& folder, const std::string& bareName);
