/*
 * Starts a program by fork and execv, keeps its process id, and reaps it on destruction.
 */
#include "bench/server/load/ServerProcess.h"

#include <sched.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Load {

ServerProcess::ServerProcess(const std::vector<std::string>& argv, int core, int cores, int nice) {
    std::vector<std::string> args = argv;
    pid_ = fork();
    if (pid_ == 0) {
        // Set in the child before execv, since affinity and priority carry over to the new
        // program. Core 3 with 2 cores gives 3 and 4.
        if (core >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int i = core; i < core + cores; ++i) {
                CPU_SET(i, &set);
            }
            sched_setaffinity(0, sizeof set, &set);
        }
        setpriority(PRIO_PROCESS, 0, nice);
        std::vector<char*> pointers;
        for (std::string& arg : args) {
            pointers.push_back(arg.data());
        }
        pointers.push_back(nullptr);
        execv(pointers[0], pointers.data());
        // Reached only if execv fails; _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
}

ServerProcess ServerProcess::Helper(const std::vector<std::string>& argv) {
    ServerProcess helper(argv, -1, 1, 0);
    helper.stopOnExit_ = false;
    return helper;
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        if (stopOnExit_) {
            kill(pid_, SIGTERM);
        }
        // A helper gets no signal, so this blocks until it ends by itself.
        waitpid(pid_, nullptr, 0);
    }
}

bool ServerProcess::Running() const {
    return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0;
}

}  // namespace Load
