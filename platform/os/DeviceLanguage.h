// The device language as the engine names it in Application::systemLanguage ("English",
// "ChineseTraditional", "Dutch", ...), read from the locale environment.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

// From the values of LC_ALL, LC_MESSAGES and LANG: the first non-empty one wins, as the C library
// chooses the messages locale. C, POSIX or nothing set gives "English"; a language the engine does
// not name gives "Unknown".
std::string LanguageFromLocale(std::string_view lcAll, std::string_view lcMessages, std::string_view lang);

// The same from the process environment (for the application only).
std::string SystemLanguageFromEnvironment();

}  // namespace Engine
