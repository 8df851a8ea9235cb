// Runs game code on behalf of the engine: an exception it throws is logged and goes no further,
// so one faulty callback never stops the frame.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/core/EngineLog.h"

namespace Engine {

template <class F>
bool SafeCall(EngineLog& log, std::string_view what, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        log.Error(std::string(what) + " threw: " + e.what());
    } catch (...) {
        log.Error(std::string(what) + " threw an unknown exception");
    }
    return false;
}

}  // namespace Engine
