// The engine log of one world: info, warning and error lines to spdlog, prefixed with the world's
// name and escaped for the terminal (EscapeForTerminal). It can be switched off (the lobby does so
// for play). Tests may observe every line, as it was written.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

class EngineLog {
public:
    using Observer = std::function<void(LogLevel, std::string_view)>;

    explicit EngineLog(std::string prefix = {}) : prefix_(std::move(prefix)) {}

    void Info(std::string_view message) { Write(LogLevel::Info, message); }
    void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    void Error(std::string_view message) { Write(LogLevel::Error, message); }
    void Write(LogLevel level, std::string_view message);
    // Whether a line of this level goes anywhere (the observer, or spdlog at its level): a caller
    // that builds a line on every tick asks first.
    bool Writes(LogLevel level) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    void SetPrefix(std::string prefix) { prefix_ = std::move(prefix); }
    // Sees every line, also while the output is switched off.
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

private:
    std::string prefix_;
    bool enabled_ = true;
    Observer observer_;
};

// The log of the current world, or the process log when no world is current.
namespace Debug {
void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
}  // namespace Debug

}  // namespace Engine
