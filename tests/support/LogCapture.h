// Every line one world logs, kept for assertions ("the dropped call was logged").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineLog.h"

namespace TestSupport {

class LogCapture {
public:
    struct Line {
        Engine::LogLevel level;
        std::string text;
    };

    // Observes `log`; when `quiet`, the log's own output is switched off.
    void Attach(Engine::EngineLog& log, bool quiet);

    // Lines at `level` or above that contain `fragment`.
    int Count(std::string_view fragment, Engine::LogLevel level = Engine::LogLevel::Warning) const;
    bool Contains(std::string_view fragment, Engine::LogLevel level = Engine::LogLevel::Warning) const {
        return Count(fragment, level) > 0;
    }
    const std::vector<Line>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

}  // namespace TestSupport
