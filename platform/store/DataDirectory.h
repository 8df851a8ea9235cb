// Where the game keeps the player's files: $XDG_DATA_HOME/zuzid, else $HOME/.local/share/zuzid.
#pragma once

#include <filesystem>
#include <string_view>

namespace Engine {

// From the values of XDG_DATA_HOME and HOME; a relative XDG_DATA_HOME is ignored, as the base
// directory convention asks. Empty when neither gives a place.
std::filesystem::path ResolveDataDirectory(std::string_view xdgDataHome, std::string_view home);

// The same from the process environment (for the application only).
std::filesystem::path DataDirectoryFromEnvironment();

}  // namespace Engine
