// A built program run as a child process beside the test, its stdout and stderr written to a file
// the test reads while it runs. Destroying it stops the program (SIGTERM, then SIGKILL if it does
// not end in time), so a test that fails half-way leaves nothing running.
#pragma once

#include "tests/support/common/TempDir.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace TestSupport {

class ChildProgram {
public:
    // Starts `argv` (argv[0] a path); Started() says whether it could.
    explicit ChildProgram(const std::vector<std::string>& argv);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    bool Running();
    // Everything it printed so far.
    std::string Output() const;
    // Waits until its output holds `text`, it ends or `limit` passes; whether the text came.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit);
    // Asks it to stop (SIGTERM) and waits, killing it after `limit`; its exit status, -1 when it
    // did not exit by itself (killed by a signal, or never started).
    int Stop(std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    TempDir dir_{"zz_child"};
    pid_t pid_ = -1;
    std::optional<int> status_;  // once it has ended
};

}  // namespace TestSupport
