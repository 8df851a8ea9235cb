/*
 * Answers two questions about the device from the current world's screen and model name.
 */
#include "ui/IphoneXUIAdapt.h"

#include <cctype>
#include <string>

#include "platform/core/World.h"
#include "platform/ui/UiScreen.h"

bool IphoneXUIAdapt::IsSafeArea() { return Engine::World::Current().Local<Engine::UiScreen>().hasUnsafeArea(); }

bool IphoneXUIAdapt::CheckIsIpad() {
    std::string model;
    for (const unsigned char c : Engine::World::Current().app().deviceModel)
        model += static_cast<char>(std::tolower(c));
    // npos means an empty or blank model; testing it first keeps compare from throwing.
    const std::size_t begin = model.find_first_not_of(" \t\r\n\f\v");
    return begin != std::string::npos && model.compare(begin, 4, "ipad") == 0;
}
