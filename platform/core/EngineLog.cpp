/*
 * Delivers log lines to an optional observer and to spdlog. The Debug functions go through
 * WriteCurrent, which picks the current world's log or a process-wide one, and Write then does the
 * filtering, escaping and prefixing.
 */
#include "platform/core/EngineLog.h"

#include <spdlog/spdlog.h>

#include "platform/core/World.h"
#include "platform/text/TerminalText.h"

namespace Engine {

namespace {
spdlog::level::level_enum SpdLevel(LogLevel level) {
    return level == LogLevel::Info      ? spdlog::level::info
           : level == LogLevel::Warning ? spdlog::level::warn
                                        : spdlog::level::err;
}
}  // namespace

bool EngineLog::Writes(LogLevel level) const {
    // Mirrors the tests in Write: an observer counts even while output is off, because it is
    // called before enabled_ is checked.
    return observer_ || (enabled_ && spdlog::should_log(SpdLevel(level)));
}

void EngineLog::Write(LogLevel level, std::string_view message) {
    if (observer_) observer_(level, message);
    if (!enabled_ || !spdlog::should_log(SpdLevel(level))) return;
    // Messages carry names from the network and from files; escaped, they cannot forge lines.
    const std::string shown = EscapeForTerminal(message);
    // The text is passed as an argument, so braces in it are not read as format fields.
    if (prefix_.empty())
        spdlog::log(SpdLevel(level), "{}", shown);
    else
        spdlog::log(SpdLevel(level), "[{}] {}", prefix_, shown);
}

namespace {
void WriteCurrent(LogLevel level, std::string_view message) {
    if (World* w = World::TryCurrent()) {
        w->log().Write(level, message);
        return;
    }
    // Created on the first message without a world.
    static EngineLog process;
    process.Write(level, message);
}
}  // namespace

namespace Debug {
void Log(std::string_view message) { WriteCurrent(LogLevel::Info, message); }
void LogWarning(std::string_view message) { WriteCurrent(LogLevel::Warning, message); }
void LogError(std::string_view message) { WriteCurrent(LogLevel::Error, message); }
}  // namespace Debug

}  // namespace Engine
