#pragma once
// Output file names made from host names (nodes, materials, user properties). Such names may
// hold anything; the files they name must stay inside the export folder and be creatable on any
// file system. Engine resource names keep the host names unchanged; only file names go through here.

#include <cstddef>
#include <string>

// The longest file name made here, in bytes: with a replacement's ".part" and a per-object
// material script's ".material" it stays within the 255 bytes file systems take.
constexpr std::size_t kMaxFileNameBytes = 240;

// The host name as a single file name that the engine's file-system archive lists: path
// separators and characters that file systems reject (control characters and : * ? " < > |)
// become "_", leading dots become "_" (a hidden file is skipped, and a name of dots only would
// name a folder), an empty name is "_". A result longer than kMaxFileNameBytes keeps its start
// and its extension with "_" and eight hex digits of a hash of the whole name between them, the
// same on every run.
std::string sanitizeFileName(const std::string& name);

// Where a bare output file name of an export lands: `folder` joined with the sanitised name
// (the working directory when `folder` is empty).
std::string exportFilePath(const std::string& folder, const std::string& bareName);
