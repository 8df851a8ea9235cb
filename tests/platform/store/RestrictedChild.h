// Runs a check in a child process under a restriction the tests cannot otherwise set up: without
// root's right to write anywhere (read-only folders and files stay read-only even when the tests
// run as root), or with no room left for any byte written to a file (a full disk).
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace StoreTest {

enum class ChildResult { Passed, Failed, CannotRestrict };

// restrict() returns false when the restriction cannot be set up.
inline ChildResult RunRestricted(const std::function<bool()>& restrict, const std::function<bool()>& check) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!restrict()) _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return ChildResult::Failed;
    switch (WEXITSTATUS(status)) {
        case 0:
            return ChildResult::Passed;
        case 2:
            return ChildResult::CannotRestrict;
        default:
            return ChildResult::Failed;
    }
}

inline ChildResult RunUnprivileged(const std::function<bool()>& check) {
    return RunRestricted(
        [] {
            constexpr uid_t kNobody = 65534;
            return geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0);
        },
        check);
}

// Every write to a file fails as it does on a full disk (the file size limit is 0 bytes).
inline ChildResult RunOnFullDisk(const std::function<bool()>& check) {
    return RunRestricted(
        [] {
            const rlimit none{0, 0};
            return signal(SIGXFSZ, SIG_IGN) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &none) == 0;
        },
        check);
}

}  // namespace StoreTest
