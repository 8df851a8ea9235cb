// What the match window of one world showed the player, in order: a world local, so the record
// outlives the window when the player leaves the match. The headless timeline reads it.
#pragma once

#include <string>
#include <vector>

struct WindowNotice {
    std::string kind;  // "banner", "objective", "clock", "death window", "result", "disconnect", "leave"
    std::string text;  // the text shown; "win" or "lose" for a result
    friend bool operator==(const WindowNotice&, const WindowNotice&) = default;
};

class WindowNoticeLog {
public:
    void Add(std::string kind, std::string text) { notices_.push_back({std::move(kind), std::move(text)}); }
    const std::vector<WindowNotice>& notices() const { return notices_; }

private:
    std::vector<WindowNotice> notices_;
};
