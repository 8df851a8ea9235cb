// The program under load, started as a child process (pinned to one core when asked) and read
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
    // Runs `argv`; `core` < 0: wherever the scheduler likes.
    ServerProcess(const std::vector<std::string>& argv, int core);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Running() const;
    std::optional<LoadSupport::ProcessSample> Sample() const { return LoadSupport::ProcessStat::Read(pid_); }

private:
    pid_t pid_ = -1;
};

}  // namespace Load
