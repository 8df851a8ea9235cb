#include "platform/store/SqliteKeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Engine {

namespace {

// Raised when the layout changes; a file written by a newer layout is left alone.
constexpr int kSchemaVersion = 1;
// The value column has no declared type, so SQLite keeps each value's own kind (integer or text).
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;";
constexpr const char* kFind = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kSet =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kFindAll = "SELECT key, value FROM prefs ORDER BY key";
constexpr int kMaxAsideNames = 1000;
constexpr std::size_t kMaxReportLength = 160;

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Resets a statement and drops its bindings when a call is done with it.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

int BindValue(sqlite3_stmt* statement, int index, const StoredValue& value) {
    if (const int* number = std::get_if<int>(&value)) return sqlite3_bind_int(statement, index, *number);
    return BindText(statement, index, std::get<std::string>(value));
}

// Values of another kind, or integers outside 32 bits, can only come from another writer of the
// file; they read as absent.
std::optional<StoredValue> ReadValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 number = sqlite3_column_int64(statement, column);
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
                return std::nullopt;
            return StoredValue(static_cast<int>(number));
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            return StoredValue(
                std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
        }
        default:
            return std::nullopt;
    }
}

// Damaged files are moved aside; a file that is only unavailable (locked, read-only, newer) is kept.
enum class FailureKind { Damaged, Unavailable };

struct Failure {
    FailureKind kind;
    std::string reason;
};

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Failure FailureOf(sqlite3* db, int code) {
    return {IsDamage(code) ? FailureKind::Damaged : FailureKind::Unavailable,
            db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

// The value of a one-row pragma, or the failure that stopped it.
std::variant<std::string, Failure> ReadPragma(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) return FailureOf(db, rc);
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return FailureOf(db, rc);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return std::string(text ? text : "");
}

std::optional<Failure> CheckPages(sqlite3* db) {
    // Reads every page once: a foreign or damaged file shows here rather than in play.
    auto check = ReadPragma(db, "PRAGMA quick_check");
    if (auto* failure = std::get_if<Failure>(&check)) return *failure;
    if (std::string& result = std::get<std::string>(check); result != "ok") {
        // Its report runs over many lines; the first ones say enough for the log.
        std::replace(result.begin(), result.end(), '\n', ' ');
        return Failure{FailureKind::Damaged, "integrity check: " + result.substr(0, kMaxReportLength)};
    }
    return std::nullopt;
}

std::optional<Failure> CheckContents(sqlite3* db) {
    if (auto failure = CheckPages(db)) return failure;
    auto version = ReadPragma(db, "PRAGMA user_version");
    if (auto* failure = std::get_if<Failure>(&version)) return *failure;
    if (std::atoi(std::get<std::string>(version).c_str()) > kSchemaVersion)
        return Failure{FailureKind::Unavailable, "written by a newer version of the game"};
    return std::nullopt;
}

// Creates the table if needed. It always writes, so it also proves that the file and its folder
// take writes (SQLite creates its journal beside the file).
std::optional<Failure> PrepareSchema(sqlite3* db) {
    int rc = sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;", nullptr, nullptr,
                          nullptr);
    const std::string schema = std::string("BEGIN IMMEDIATE;") + kCreateTable +
                               "PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return std::nullopt;
    Failure failure = FailureOf(db, rc);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return failure;
}

std::variant<Statement, Failure> Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Statement statement(raw);
    if (rc == SQLITE_OK) return statement;
    // A table of ours that lacks our columns was made by something else.
    if ((rc & 0xff) == SQLITE_ERROR) return Failure{FailureKind::Damaged, sqlite3_errmsg(db)};
    return FailureOf(db, rc);
}

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = "\"";
    quoted += path.string();
    quoted += '"';
    return quoted;
}

// 0, or the errno of a rename that would not replace an existing file.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without that rename: a hard link also refuses to replace a file.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    return unlink(from.c_str()) == 0 ? 0 : errno;
}

// Renames the file to the first free "<name>.damaged-<n>". A journal or log SQLite kept beside it
// was already replayed or discarded by SQLite when it read the file.
std::variant<std::filesystem::path, std::string> MoveAside(const std::filesystem::path& path) {
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        std::filesystem::path aside = path;
        aside += ".damaged-" + std::to_string(n);
        const int error = RenameNoReplace(path, aside);
        if (error == 0) return aside;
        if (error != EEXIST) return std::string("cannot rename it: ") + std::strerror(error);
    }
    return std::string("no free name to move it to");
}

}  // namespace

struct SqliteConnection {
    Database db;
    Statement find;
    Statement set;
    Statement remove;
};

namespace {

std::variant<Database, Failure> OpenDatabase(const SqliteStoreDesc& desc, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(desc.path.c_str(), &raw, flags, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) return FailureOf(db.get(), rc);
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), desc.busyTimeoutMs);
    return db;
}

std::variant<std::unique_ptr<SqliteConnection>, Failure> Connect(const SqliteStoreDesc& desc) {
    auto opened = OpenDatabase(desc, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
    Database db = std::move(std::get<Database>(opened));
    if (auto failure = CheckContents(db.get())) return *failure;
    if (auto failure = PrepareSchema(db.get())) return *failure;

    auto connection = std::make_unique<SqliteConnection>();
    for (auto [target, sql] : {std::pair{&connection->find, kFind}, std::pair{&connection->set, kSet},
                               std::pair{&connection->remove, kDelete}}) {
        auto prepared = Prepare(db.get(), sql);
        if (auto* failure = std::get_if<Failure>(&prepared)) return *failure;
        *target = std::move(std::get<Statement>(prepared));
    }
    connection->db = std::move(db);
    return connection;
}

// Every value of the file, read without writing anything, whatever the version that wrote it.
std::variant<StoredEntries, Failure> ReadEverything(const SqliteStoreDesc& desc) {
    auto opened = OpenDatabase(desc, SQLITE_OPEN_READONLY);
    if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
    sqlite3* db = std::get<Database>(opened).get();
    if (auto failure = CheckPages(db)) return *failure;
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, kFindAll, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) return FailureOf(db, rc);
    StoredEntries entries;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        const auto keyBytes = static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0));
        std::optional<StoredValue> value = ReadValue(statement.get(), 1);
        if (key && value) entries.emplace_back(std::string(key, keyBytes), std::move(*value));
    }
    if (rc != SQLITE_DONE) return FailureOf(db, rc);
    return entries;
}

bool IsEmptyFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec;
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const SqliteStoreDesc& desc, EngineLog& log) {
    std::error_code ec;
    bool existed = std::filesystem::exists(desc.path, ec);
    // SQLite would take an empty file for a new store, but the game never leaves one: the profile
    // that was there is lost (a full disk, a crash of the file system), and the player is told.
    std::variant<std::unique_ptr<SqliteConnection>, Failure> attempt =
        IsEmptyFile(desc.path) ? Failure{FailureKind::Damaged, "the file is empty: 0 bytes"} : Connect(desc);
    if (auto* failure = std::get_if<Failure>(&attempt); failure && failure->kind == FailureKind::Damaged) {
        auto moved = MoveAside(desc.path);
        if (auto* error = std::get_if<std::string>(&moved)) {
            log.Warning("profile store: " + Quoted(desc.path) + " is unreadable (" + failure->reason +
                        ") and could not be moved aside (" + *error + ")");
            return nullptr;
        }
        log.Warning("profile store: " + Quoted(desc.path) + " is unreadable (" + failure->reason +
                    "); kept as " + Quoted(std::get<std::filesystem::path>(moved)) +
                    ", starting a fresh profile");
        existed = false;
        attempt = Connect(desc);
    }
    if (auto* failure = std::get_if<Failure>(&attempt)) {
        log.Warning("profile store: cannot open " + Quoted(desc.path) + " for writing (" + failure->reason +
                    ")");
        // The empty file SQLite made for a new store that could not be written goes again.
        if (!existed && IsEmptyFile(desc.path)) std::filesystem::remove(desc.path, ec);
        return nullptr;
    }
    return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(
        desc.path, std::move(std::get<std::unique_ptr<SqliteConnection>>(attempt)), log));
}

std::optional<StoredEntries> SqliteKeyValueStore::ReadAll(const SqliteStoreDesc& desc, EngineLog& log) {
    auto read = ReadEverything(desc);
    if (auto* failure = std::get_if<Failure>(&read)) {
        log.Warning("profile store: cannot read " + Quoted(desc.path) + " either (" + failure->reason + ")");
        return std::nullopt;
    }
    return std::get<StoredEntries>(std::move(read));
}

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path path,
                                         std::unique_ptr<SqliteConnection> connection, EngineLog& log)
    : path_(std::move(path)), connection_(std::move(connection)), log_(log) {}

SqliteKeyValueStore::~SqliteKeyValueStore() = default;

std::optional<StoredValue> SqliteKeyValueStore::Find(std::string_view key) {
    StatementUse use(connection_->find.get());
    if (BindText(use.get(), 1, key) != SQLITE_OK) {
        LogFailure("reading", key);
        return std::nullopt;
    }
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_ROW) return ReadValue(use.get(), 0);
    if (rc != SQLITE_DONE) LogFailure("reading", key);
    return std::nullopt;
}

void SqliteKeyValueStore::Set(std::string_view key, const StoredValue& value) {
    StatementUse use(connection_->set.get());
    if (BindText(use.get(), 1, key) != SQLITE_OK || BindValue(use.get(), 2, value) != SQLITE_OK ||
        sqlite3_step(use.get()) != SQLITE_DONE)
        LogFailure("writing", key);
}

void SqliteKeyValueStore::Delete(std::string_view key) {
    StatementUse use(connection_->remove.get());
    if (BindText(use.get(), 1, key) != SQLITE_OK || sqlite3_step(use.get()) != SQLITE_DONE)
        LogFailure("deleting", key);
}

void SqliteKeyValueStore::LogFailure(std::string_view what, std::string_view key) {
    log_.Error("profile store: " + std::string(what) + " \"" + std::string(key) + "\" in " + Quoted(path_) +
               " failed: " + sqlite3_errmsg(connection_->db.get()));
}

}  // namespace Engine
