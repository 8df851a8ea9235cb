// An X server of the test's own for window tests: Xvfb on a display number it finds free, with
// DISPLAY pointing at it and Mesa's software renderer chosen; stopped when this ends. Where
// no Xvfb starts, Start says why, for the test to skip with.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

namespace TestSupport {

class XvfbDisplay {
public:
    static std::unique_ptr<XvfbDisplay> Start(std::string& whyNot);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    int number() const { return number_; }

private:
    XvfbDisplay(pid_t pid, int number) : pid_(pid), number_(number) {}

    pid_t pid_;
    int number_;
};

}  // namespace TestSupport
