// Runs a shell command, as the tests of the built programs do, and keeps its exit status and what
// it printed on stdout.
#pragma once

#include <string>

namespace TestSupport {

struct ProgramRun {
    int status = -1;  // exit status; -1 when it did not exit (or could not start)
    std::string output;

    static ProgramRun Of(const std::string& command);
};

}  // namespace TestSupport
