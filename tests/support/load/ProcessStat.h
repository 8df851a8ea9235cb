// A process's CPU time and resident memory, read from /proc.
#pragma once

#include <optional>
#include <string_view>
#include <sys/types.h>

namespace LoadSupport {

struct ProcessSample {
    double cpuSeconds = 0;  // user and system time so far
    double rssMiB = 0;
};

class ProcessStat {
public:
    // /proc/PID/stat and /proc/PID/status of `pid`; nothing when the process is gone.
    static std::optional<ProcessSample> Read(pid_t pid);
    // User plus system time from the one line of /proc/PID/stat (whose second field, the command
    // name in parentheses, may hold spaces and parentheses itself).
    static std::optional<double> CpuSeconds(std::string_view statLine, long ticksPerSecond);
    // VmRSS from the text of /proc/PID/status.
    static std::optional<double> RssMiB(std::string_view status);
};

}  // namespace LoadSupport
