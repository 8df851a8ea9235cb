// Every line one world's log writes, kept for assertions ("the dropped call was logged"). A test
// or fixture holds one per log it reads:
//
//   TestSupport::LogCapture log{world.log()};
//   ...
//   EXPECT_TRUE(log.Contains("routine failed"));
//   EXPECT_EQ(log.TextsAt(Engine::LogLevel::Error).size(), 1u);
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

    LogCapture() = default;
    // Observes `log` from now on; when `quiet`, the log's own output is switched off.
    explicit LogCapture(Engine::EngineLog& log, bool quiet = true) { Attach(log, quiet); }
    // The log's observer points at this capture: it stays where it is.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Attach(Engine::EngineLog& log, bool quiet);

    // Lines at `level` or above that contain `fragment`.
    int Count(std::string_view fragment, Engine::LogLevel level = Engine::LogLevel::Warning) const;
    bool Contains(std::string_view fragment, Engine::LogLevel level = Engine::LogLevel::Warning) const {
        return Count(fragment, level) > 0;
    }
    // The texts of the lines at exactly `level`, in order.
    std::vector<std::string> TextsAt(Engine::LogLevel level) const;
    // The texts of every line, in order.
    std::vector<std::string> Texts() const;
    const std::vector<Line>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

}  // namespace TestSupport
