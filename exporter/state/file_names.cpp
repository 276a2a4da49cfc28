#include "exporter/state/file_names.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

bool rejectedInFileName(unsigned char c) {
    return c < 0x20 || c == 0x7f || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

// FNV-1a: the same name gives the same short form on every run and machine.
std::uint32_t stableHash(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Where the extension of a file name starts (its size for none): its last ".xxx" when short, as
// the files' own are.
std::size_t extensionStart(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size() || name.size() - dot > 16)
        return name.size();
    return dot;
}

} // namespace

std::string sanitizeFileName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (rejectedInFileName(static_cast<unsigned char>(c)))
            c = '_';
    // A leading dot hides the file from the engine's file-system archive; a name of dots only
    // would name a folder. The extension's own dot stays.
    const std::size_t extension = extensionStart(out);
    for (std::size_t i = 0; i < extension && out[i] == '.'; ++i)
        out[i] = '_';
    if (out.empty())
        out = "_";
    if (out.size() <= kMaxFileNameBytes)
        return out;
    char hash[16];
    std::snprintf(hash, sizeof hash, "_%08x", static_cast<unsigned>(stableHash(name)));
    std::size_t keep = kMaxFileNameBytes - (out.size() - extension) - std::strlen(hash);
    // Never cut a UTF-8 sequence in two.
    while (keep > 0 && (static_cast<unsigned char>(out[keep]) & 0xC0) == 0x80)
        --keep;
    return out.substr(0, keep) + hash + out.substr(extension);
}

std::string exportFilePath(const std::string& folder, const std::string& bareName) {
    std::string file = sanitizeFileName(bareName);
    if (folder.empty())
        return file;
    return folder.back() == '/' ? folder + file : folder + "/" + file;
}
