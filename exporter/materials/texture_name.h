#pragma once
// The engine texture name of a bitmap file as the host stores it.

#include <string>

// In live material mode the live engine loads the image itself, so the host resolves the stored
// name along its bitmap search paths and the full path is used when it is found (else the
// stored name, unchanged). A file export ships the image beside the scripts, so only the file
// name part is used (directory dropped, extension kept; '\\' and '/' both separate).
std::string engineTextureName(const std::string& storedName, bool liveMaterialMode);
