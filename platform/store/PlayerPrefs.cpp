/*
 * Forwards game reads and writes to whichever store sits behind store_, in memory from
 * construction on. OpenFileStore replaces that store and records in fileAccess_ how far the file
 * is reachable, trying to open it for writing, then to read it, then settling for memory.
 */
#include "platform/store/PlayerPrefs.h"

#include "platform/store/MemoryKeyValueStore.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace Engine {

PlayerPrefs::PlayerPrefs(World& world) : log_(world.log()), store_(std::make_unique<MemoryKeyValueStore>()) {}

PlayerPrefs& PlayerPrefs::Current() { return World::Current().Local<PlayerPrefs>(); }

FileAccess PlayerPrefs::OpenFileStore(const std::filesystem::path& dataDirectory) {
    // Starting from an empty memory store gives every failure below a working fallback, and
    // releases a previously opened store before the file is opened again. Values held until now
    // are not carried over.
    store_ = std::make_unique<MemoryKeyValueStore>();
    fileAccess_ = FileAccess::None;
    std::error_code ec;
    const std::filesystem::path file = dataDirectory / kProfileFileName;
    if (dataDirectory.empty()) {
        log_.Warning("profile store: no data directory (neither XDG_DATA_HOME nor HOME is set)");
    } else if (std::filesystem::create_directories(dataDirectory, ec); ec) {
        log_.Warning("profile store: cannot create \"" + dataDirectory.string() + "\": " + ec.message());
    } else if (auto opened = SqliteKeyValueStore::Open({.path = file}, log_)) {
        store_ = std::move(opened);
        fileAccess_ = FileAccess::ReadWrite;
        return fileAccess_;
    } else if (std::filesystem::exists(file, ec)) {
        // Reached when the file exists but Open gave no store, for example when a newer version
        // wrote it.
        if (auto entries = SqliteKeyValueStore::ReadAll({.path = file}, log_)) {
            // From here on writes change only this copy.
            for (const auto& [key, value] : *entries) store_->Set(key, value);
            fileAccess_ = FileAccess::ReadOnly;
            log_.Warning("profile store: the profile is read from \"" + file.string() +
                         "\", which cannot be written: progress of this run will NOT be saved");
            return fileAccess_;
        }
    }
    // All remaining cases end here, with the empty store from the top still in place.
    log_.Warning("profile store: running in memory; the profile will not be kept after exit");
    return fileAccess_;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return store_->FindInt(key).value_or(defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> value = store_->FindString(key);
    // The default applies only to an absent key or one holding an integer; a stored empty string
    // is returned as it is.
    return value ? std::move(*value) : std::string(defaultValue);
}

std::optional<std::string> PlayerPrefs::FindString(std::string_view key) { return store_->FindString(key); }

bool PlayerPrefs::HasKey(std::string_view key) { return store_->HasKey(key); }

void PlayerPrefs::SetInt(std::string_view key, int value) { store_->Set(key, value); }

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    store_->Set(key, std::string(value));
}

void PlayerPrefs::DeleteKey(std::string_view key) { store_->Delete(key); }

}  // namespace Engine
