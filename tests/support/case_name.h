#pragma once
// Names for parameterised cases: GoogleTest takes letters, digits and underscores only.

#include <cctype>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

// The text with every other character turned into an underscore.
inline std::string caseNameOf(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return text;
}

// A case whose parameter is a file path is named by the file's stem.
template <class Path> std::string fileStemCaseName(const ::testing::TestParamInfo<Path>& info) {
    return caseNameOf(std::filesystem::path(info.param).stem().string());
}
