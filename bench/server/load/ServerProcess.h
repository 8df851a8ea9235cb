// The program under load, started as a child process (pinned to cores when asked) and read
// from /proc while it runs.
#pragma once

#include "tests/support/load/ProcessStat.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Load {

class ServerProcess {
public:
    // Runs `argv` on `cores` cores from `core` on; `core` < 0: wherever the scheduler likes. `nice`
    // below 0 (root only) keeps other work on a shared machine from taking the program's cores.
    ServerProcess(const std::vector<std::string>& argv, int core, int cores, int nice);
    // Runs `argv` beside the program (a profiler), and waits for it when destroyed.
    static ServerProcess Helper(const std::vector<std::string>& argv);
    ServerProcess(ServerProcess&& other) noexcept : pid_(other.pid_), stopOnExit_(other.stopOnExit_) {
        other.pid_ = -1;
    }
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Running() const;
    pid_t Pid() const { return pid_; }
    std::optional<LoadSupport::ProcessSample> Sample() const { return LoadSupport::ProcessStat::Read(pid_); }

private:
    ServerProcess() = default;

    pid_t pid_ = -1;
    bool stopOnExit_ = true;
};

}  // namespace Load
