// The entry point of every test program. ctest runs each test case as its own process, many at
// once, and several checkouts may run their suites side by side: each process gets a scratch
// folder of its own (also its working directory, and what TempDir() and TMPDIR name), so that
// tests writing fixed file names never meet. The folder is removed when every test passed and
// kept for a look otherwise.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);

    std::string pattern = (std::filesystem::temp_directory_path() / "wbtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::cerr << "cannot make a scratch folder from " << pattern << "\n";
        return 1;
    }
    const std::filesystem::path scratch = pattern;
    setenv("TEST_TMPDIR", (scratch.string() + "/").c_str(), 1);
    setenv("TMPDIR", scratch.c_str(), 1);
    std::filesystem::current_path(scratch);

    const int result = RUN_ALL_TESTS();
    std::filesystem::current_path(scratch.parent_path());
    if (result == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    } else {
        std::cerr << "test files kept in " << scratch << "\n";
    }
    return result;
}
