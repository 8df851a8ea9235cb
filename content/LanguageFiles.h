// The eleven language files (assets/language/<name>.json) as the world's text resources
// "Language/<name>". A file that cannot be read is left out with a log line; the translation table
// then shows English in its place. The files are read once per process, and every world shares
// their texts.
#pragma once

#include <filesystem>

namespace Engine {
class World;
}

std::filesystem::path LanguageFolder();
void RegisterLanguageFiles(Engine::World& world);
