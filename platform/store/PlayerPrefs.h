// The key-value store of one world, as game code reads and writes it. Every world starts on a
// store in memory (bots, extra headless clients, tests); the application points the player's world
// at the profile file with OpenFileStore.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"

namespace Engine {

// ReadWrite: every write is saved in the file. ReadOnly: read from the file, writes kept in memory
// only. None: in memory only.
enum class FileAccess { ReadWrite, ReadOnly, None };

class PlayerPrefs {
public:
    static constexpr const char* kProfileFileName = "profile.db";

    explicit PlayerPrefs(World& world);
    // The current world's store.
    static PlayerPrefs& Current();

    // Opens (creating it if needed) dataDirectory/profile.db. When the file cannot take writes but
    // can be read, its values are copied into a store in memory: the player keeps the profile, the
    // file is left as it is, and a warning says that nothing of this run will be saved. When it
    // cannot be read either, the world runs on an empty store in memory, with a warning.
    FileAccess OpenFileStore(const std::filesystem::path& dataDirectory);
    // How the store reaches the profile file; None for a store that was never pointed at one.
    FileAccess fileAccess() const { return fileAccess_; }

    // A key of the other kind reads as absent.
    int GetInt(std::string_view key, int defaultValue = 0);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    std::optional<std::string> FindString(std::string_view key);
    bool HasKey(std::string_view key);

    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

private:
    EngineLog& log_;
    std::unique_ptr<KeyValueStore> store_;
    FileAccess fileAccess_ = FileAccess::None;
};

}  // namespace Engine
