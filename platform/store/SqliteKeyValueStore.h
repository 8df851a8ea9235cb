// The persistent key-value store on one SQLite file. Every write is one statement in its own
// transaction, committed and synced before it returns, so a crash keeps the old or the new value and
// never half of one. Keys and values reach SQLite only as bound parameters.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/EngineLog.h"
#include "platform/store/KeyValueStore.h"

namespace Engine {

struct SqliteConnection;

struct SqliteStoreDesc {
    std::filesystem::path path;
    // How long a statement waits while another copy of the game holds the file's lock.
    int busyTimeoutMs = 5000;
};

class SqliteKeyValueStore final : public KeyValueStore {
public:
    // Opens the store, creating the file if needed. A file that is empty, is not a database, is
    // damaged or holds another layout is moved aside (kept under a new name that never overwrites a
    // file), with a warning, and a fresh store takes its place. Null, with a warning, when the file
    // cannot be opened for writing (read-only file or folder, full disk, a newer version's store);
    // a healthy file is never moved.
    static std::unique_ptr<SqliteKeyValueStore> Open(const SqliteStoreDesc& desc, EngineLog& log);
    // Every value of a store that cannot be written, in key order, read without changing the file
    // (also one written by a newer version, as far as its values are ours to read). Nothing, with
    // a warning, when the file cannot be read either.
    static std::optional<StoredEntries> ReadAll(const SqliteStoreDesc& desc, EngineLog& log);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    // A failed read is logged and reads as absent; a failed write is logged and stores nothing.
    std::optional<StoredValue> Find(std::string_view key) override;
    void Set(std::string_view key, const StoredValue& value) override;
    void Delete(std::string_view key) override;

    const std::filesystem::path& path() const { return path_; }

private:
    SqliteKeyValueStore(std::filesystem::path path, std::unique_ptr<SqliteConnection> connection,
                        EngineLog& log);
    void LogFailure(std::string_view what, std::string_view key);

    std::filesystem::path path_;
    std::unique_ptr<SqliteConnection> connection_;
    EngineLog& log_;
};

}  // namespace Engine
