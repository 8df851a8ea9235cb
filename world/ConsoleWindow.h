// What a surveillance console asks of the match window, which owns the monitor button and the
// watch: whether the local player watches, and ending the watch (the window closes the view and
// gives the controls back). The window component implements it.
#pragma once

class ConsoleWindow {
public:
    virtual ~ConsoleWindow() = default;
    virtual bool isWatching() const = 0;
    // While watching: ends the watch.
    virtual void OnUseMonitor() = 0;
};
