/*
 * Builds the data directory path from two environment values without touching the disk; the lookup
 * is kept apart from the rule.
 */
#include "platform/store/DataDirectory.h"

#include <cstdlib>

namespace Engine {

namespace {
constexpr const char* kAppFolder = "zuzid";

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    // getenv returns null for an unset variable, which then counts the same as an empty one.
    return value ? value : "";
}
}  // namespace

std::filesystem::path ResolveDataDirectory(std::string_view xdgDataHome, std::string_view home) {
    const std::filesystem::path xdg(xdgDataHome);
    // An empty path is not absolute, so an unset value falls through to home too.
    if (xdg.is_absolute()) return xdg / kAppFolder;
    if (home.empty()) return {};
    return std::filesystem::path(home) / ".local" / "share" / kAppFolder;
}

std::filesystem::path DataDirectoryFromEnvironment() {
    return ResolveDataDirectory(Environment("XDG_DATA_HOME"), Environment("HOME"));
}

}  // namespace Engine
