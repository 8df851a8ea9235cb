#include "tests/support/common/LogCapture.h"

namespace TestSupport {

void LogCapture::Attach(Engine::EngineLog& log, bool quiet) {
    if (quiet) log.SetEnabled(false);
    log.SetObserver([this](Engine::LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

int LogCapture::Count(std::string_view fragment, Engine::LogLevel level) const {
    int n = 0;
    for (const Line& line : lines_)
        if (static_cast<int>(line.level) >= static_cast<int>(level) &&
            line.text.find(fragment) != std::string::npos)
            ++n;
    return n;
}

std::vector<std::string> LogCapture::TextsAt(Engine::LogLevel level) const {
    std::vector<std::string> texts;
    for (const Line& line : lines_)
        if (line.level == level) texts.push_back(line.text);
    return texts;
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> texts;
    for (const Line& line : lines_) texts.push_back(line.text);
    return texts;
}

}  // namespace TestSupport
