#pragma once
// Runs the real workbench binary with arguments, in the test's working folder.

#include <cstdio>
#include <string>
#include <sys/wait.h>

struct Outcome {
    int code;           // the exit code, -1 when the process did not exit normally
    std::string output; // stdout and stderr together
};

// Runs a shell command line; its stderr joins its stdout.
inline Outcome runShell(const std::string& commandLine) {
    const std::string cmd = commandLine + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return {-1, "cannot run " + cmd};
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// `environment` (may be empty) is put before the command: "NAME=value ...".
inline Outcome runWorkbench(const std::string& args, const std::string& environment = {}) {
    return runShell((environment.empty() ? "" : environment + " ") + std::string(WORKBENCH_EXE) + " " + args);
}
