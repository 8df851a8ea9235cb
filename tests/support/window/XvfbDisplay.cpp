#include "tests/support/window/XvfbDisplay.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

// The system libraries a window loads (D-Bus, X11, Mesa) keep allocations for the life of the
// process, and some are unloaded before the leak check runs, so that it cannot even name them:
// programs with window tests do not check for leaks (every other test program does).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace TestSupport {

namespace {

constexpr int kFirstNumber = 90;
constexpr int kLastNumber = 140;
constexpr auto kStartTimeout = std::chrono::seconds(10);

bool Taken(int n) {
    std::error_code ec;
    return std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock", ec) ||
           std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n), ec);
}

// Waits for the server's socket; false when the server ended first or took too long.
bool WaitReady(pid_t pid, int n) {
    const auto until = std::chrono::steady_clock::now() + kStartTimeout;
    const std::filesystem::path socket = "/tmp/.X11-unix/X" + std::to_string(n);
    while (std::chrono::steady_clock::now() < until) {
        std::error_code ec;
        if (std::filesystem::exists(socket, ec)) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return false;
}

}  // namespace

std::unique_ptr<XvfbDisplay> XvfbDisplay::Start(std::string& whyNot) {
    for (int n = kFirstNumber; n <= kLastNumber; ++n) {
        if (Taken(n)) continue;
        const std::string display = ":" + std::to_string(n);
        std::vector<std::string> args{"Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int failed = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) {
            whyNot = "Xvfb cannot be started (is the package xvfb installed?)";
            return nullptr;
        }
        if (!WaitReady(pid, n)) continue;  // another test took the number first
        setenv("DISPLAY", display.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        return std::unique_ptr<XvfbDisplay>(new XvfbDisplay(pid, n));
    }
    whyNot = "no Xvfb display could start on :" + std::to_string(kFirstNumber) + " to :" + std::to_string(kLastNumber);
    return nullptr;
}

XvfbDisplay::~XvfbDisplay() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    unsetenv("DISPLAY");
}

}  // namespace TestSupport
