// Runs the build's command-line tools from a test (they lie in the build
// directory, support/DemoData.h): a command's output and exit status.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/DemoData.h"

struct CommandResult {
    std::string out;
    int status = -1; // the exit status; -1 when the command did not exit (a signal)
};

inline CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    const int status = pclose(p);
    if (status != -1 && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
}
