#include "exporter/state/file_names.h"

#include <cstring>

namespace {

bool rejectedInFileName(unsigned char c) {
    return c < 0x20 || c == 0x7f || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

} // namespace

std::string sanitizeFileName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (rejectedInFileName(static_cast<unsigned char>(c)))
            c = '_';
    if (out.find_first_not_of('.') == std::string::npos)
        out.assign(out.empty() ? 1 : out.size(), '_');
    return out;
}

std::string exportFilePath(const std::string& folder, const std::string& bareName) {
    std::string file = sanitizeFileName(bareName);
    if (folder.empty())
        return file;
    return folder.back() == '/' ? folder + file : folder + "/" + file;
}
