// Runs a check in a child process without root's right to write anywhere, so that read-only
// folders and files stay read-only even when the tests run as root.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace StoreTest {

enum class ChildResult { Passed, Failed, CannotDropPrivileges };

inline ChildResult RunUnprivileged(const std::function<bool()>& check) {
    const pid_t pid = fork();
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return ChildResult::Failed;
    switch (WEXITSTATUS(status)) {
        case 0:
            return ChildResult::Passed;
        case 2:
            return ChildResult::CannotDropPrivileges;
        default:
            return ChildResult::Failed;
    }
}

}  // namespace StoreTest
