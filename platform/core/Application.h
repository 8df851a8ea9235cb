// Device and application information of one world, as the game reads it.
#pragma once

#include <string>

#include "platform/core/Platform.h"

namespace Engine {

struct Application {
    std::string productName = "ZuzidUroz";
    std::string version = ZZ_VERSION;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    // The device language as its English name ("English", "ChineseTraditional", "Dutch", ...).
    std::string systemLanguage = "English";
    std::string deviceModel = "PC";
    std::string deviceUniqueIdentifier;
    std::string persistentDataPath;
    bool isPaused = false;
    bool isFocused = true;
    bool isEditor = false;
    int targetFrameRate = 60;
};

}  // namespace Engine
