// Collects the lines of a log, which stays silent on the console.
#pragma once

#include <string>
#include <vector>

#include "platform/core/EngineLog.h"

namespace StoreTest {

struct LogLine {
    Engine::LogLevel level;
    std::string text;
};

class LogCapture {
public:
    explicit LogCapture(Engine::EngineLog& log) {
        log.SetEnabled(false);
        log.SetObserver([this](Engine::LogLevel level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    int Count(Engine::LogLevel level) const {
        int n = 0;
        for (const LogLine& line : lines) n += line.level == level ? 1 : 0;
        return n;
    }

    std::vector<LogLine> lines;
};

}  // namespace StoreTest
