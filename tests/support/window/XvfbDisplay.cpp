#include "tests/support/window/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

// The system libraries a window loads (D-Bus, X11, Mesa) keep allocations for the life of the
// process, and some are unloaded before the leak check runs, so that it cannot even name them:
// programs with window tests do not check for leaks (every other test program does).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace TestSupport {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(10);

// The display number Xvfb writes to the pipe once it listens; -1 when it ended or took too long.
int ReadDisplayNumber(int fd, pid_t pid) {
    std::string text;
    const auto until = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) > 0) {
            char buffer[16];
            const ssize_t n = read(fd, buffer, sizeof(buffer));
            if (n <= 0) return -1;  // the server ended without a display
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.find('\n') != std::string::npos) return std::atoi(text.c_str());
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;
    }
    return -1;
}

}  // namespace

std::unique_ptr<XvfbDisplay> XvfbDisplay::Start(std::string& whyNot) {
    int fds[2];
    if (pipe(fds) != 0) {
        whyNot = "no pipe for Xvfb";
        return nullptr;
    }
    // Xvfb picks a free display number itself and tells it through descriptor 3, so that tests
    // running side by side never share a server.
    std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed) {
        close(fds[0]);
        whyNot = "Xvfb cannot be started (is the package xvfb installed?)";
        return nullptr;
    }
    const int number = ReadDisplayNumber(fds[0], pid);
    close(fds[0]);
    if (number < 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        whyNot = "Xvfb started but gave no display";
        return nullptr;
    }
    std::string display = ":";
    display += std::to_string(number);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    return std::unique_ptr<XvfbDisplay>(new XvfbDisplay(pid, number));
}

XvfbDisplay::~XvfbDisplay() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    unsetenv("DISPLAY");
}

}  // namespace TestSupport
