#pragma once
// The Qt application of a test program. Qt keeps argc and argv for the application's whole life,
// so they live as long as the program.

#include "workbench/qt/qt_session.h"

namespace test_support {

struct QtArguments {
    int argc = 1;
    char name[16] = "workbench_test";
    char* argv[2] = {name, nullptr};
};

inline QtArguments& qtArguments() {
    static QtArguments arguments;
    return arguments;
}

} // namespace test_support
