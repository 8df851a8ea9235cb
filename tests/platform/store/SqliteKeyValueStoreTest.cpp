// The file store against real files: reopening, damaged and foreign files, a second copy of the
// game holding the lock, and a writer killed in the middle of its writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/store/SqliteKeyValueStore.h"
#include "tests/platform/store/RestrictedChild.h"
#include "tests/support/common/LogCapture.h"
#include "tests/support/common/TempDir.h"

namespace {

using Engine::LogLevel;
using Engine::SqliteKeyValueStore;
using TestSupport::ReadFile;
using TestSupport::WriteFile;
namespace fs = std::filesystem;
using namespace std::string_literals;

// A second connection to the file, as another copy of the game or another tool would hold it.
class RawConnection {
public:
    explicit RawConnection(const fs::path& path) { sqlite3_open(path.c_str(), &db_); }
    // Closing also rolls back a transaction that is still open and so releases its lock, which the
    // time-out test relies on.
    ~RawConnection() { sqlite3_close(db_); }
    // A copy would close the same handle a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    int Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

// Gives each test its own folder, profile path and captured log. A test can open the store several
// times on the same path, each time as a new start of the game.
class SqliteStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<SqliteKeyValueStore> Open(int busyTimeoutMs = 5000) {
        return SqliteKeyValueStore::Open({.path = file, .busyTimeoutMs = busyTimeoutMs}, log);
    }
    // A healthy store of several pages, closed again.
    void WriteManyKeys() {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        // 100 values of 200 bytes make 20000 bytes, enough to reach well past offset 4096, where
        // the overwriting damage below begins.
        for (int i = 0; i < 100; ++i) store->Set("key" + std::to_string(i), std::string(200, 'v'));
    }
    // The name under which the store keeps a file it had to move away; numbers start at 1 and go
    // up past names already taken.
    fs::path Aside(int n) const { return dir / ("profile.db.damaged-" + std::to_string(n)); }
    std::vector<std::string> DirectoryListing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        // The order of a directory iteration is unspecified, so the names are sorted before they
        // are compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    TestSupport::TempDir dir{"zz_store"};
    fs::path file = dir / "profile.db";
    Engine::EngineLog log;
    TestSupport::LogCapture capture{log};
};

TEST_F(SqliteStoreTest, ValuesSurviveReopeningAndAHealthyFileIsNeverMoved) {
    {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        store->Set("ZL_NickName", "Player7"s);
        store->Set("LocalCoin", 30);
        store->Set("gone", 1);
        store->Delete("gone");
    }
    // The second round shows that opening and reading the store left it as good as before.
    for (int run = 0; run < 2; ++run) {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->FindString("ZL_NickName"), "Player7");
        EXPECT_EQ(store->FindInt("LocalCoin"), 30);
        EXPECT_FALSE(store->HasKey("gone"));
    }
    // The exact listing also rules out journal files left behind after closing.
    EXPECT_EQ(DirectoryListing(), std::vector<std::string>{"profile.db"});
    EXPECT_TRUE(capture.lines().empty());
}

// The game never leaves an empty file: one means the profile was lost, and the player is told.
TEST_F(SqliteStoreTest, AnEmptyFileIsReportedAndKeptAside) {
    WriteFile(file, "");
    auto store = Open();
    ASSERT_NE(store, nullptr);
    store->Set("k", 1);
    EXPECT_EQ(DirectoryListing(), (std::vector<std::string>{"profile.db", "profile.db.damaged-1"}));
    EXPECT_EQ(ReadFile(Aside(1)), "");
    // Fatal, because the next line reads the first captured line, which must exist.
    ASSERT_EQ(static_cast<int>(capture.TextsAt(LogLevel::Warning).size()), 1);
    EXPECT_NE(capture.lines()[0].text.find("empty"), std::string::npos) << capture.lines()[0].text;
}

TEST_F(SqliteStoreTest, ReadingAStoreThatCannotBeWrittenChangesNothing) {
    {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        store->Set("ZL_NickName", "Ghostly"s);
        store->Set("LocalCoin", 30);
    }
    {
        RawConnection other(file);
        ASSERT_EQ(other.Exec("PRAGMA user_version = 99"), SQLITE_OK);
    }
    const std::string before = ReadFile(file);
    // Version 99 makes Open refuse the file, as a later test shows, but ReadAll still returns its
    // entries.
    const auto entries = SqliteKeyValueStore::ReadAll({.path = file}, log);
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries, (Engine::StoredEntries{{"LocalCoin", 30}, {"ZL_NickName", "Ghostly"s}}));
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(DirectoryListing(), std::vector<std::string>{"profile.db"});

    WriteFile(file, "not a database at all, and long enough to be read as a header by SQLite ......");
    // Unlike Open, ReadAll does not move an unreadable file away: it returns nothing, logs one
    // warning and leaves the folder as it is. The count of one also shows that the earlier
    // successful read gave no warning.
    EXPECT_EQ(SqliteKeyValueStore::ReadAll({.path = file}, log), std::nullopt);
    EXPECT_EQ(static_cast<int>(capture.TextsAt(LogLevel::Warning).size()), 1);
    EXPECT_EQ(DirectoryListing(), std::vector<std::string>{"profile.db"});
}

// A store that could not be created (a full disk) leaves no empty file behind.
TEST_F(SqliteStoreTest, AStoreThatCannotBeCreatedLeavesNoFile) {
    // Open runs in the child under the limit, but both processes see the same folder, so the
    // listing below shows what the child left there.
    const auto result = StoreTest::RunOnFullDisk([&] { return Open() == nullptr && !fs::exists(file); });
    if (result == StoreTest::ChildResult::CannotRestrict) GTEST_SKIP() << "cannot limit file sizes";
    EXPECT_EQ(result, StoreTest::ChildResult::Passed);
    EXPECT_EQ(DirectoryListing(), std::vector<std::string>{});
}

TEST_F(SqliteStoreTest, AFileThatIsNotADatabaseIsKeptAsideAndAFreshStoreStarts) {
    const std::string garbage = "this is not a database\n"s + std::string(5000, '\x7f');
    WriteFile(file, garbage);
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("this"));
    store->Set("k", 3);
    EXPECT_EQ(store->FindInt("k"), 3);
    EXPECT_EQ(ReadFile(Aside(1)), garbage);
    ASSERT_EQ(static_cast<int>(capture.TextsAt(LogLevel::Warning).size()), 1);
    // The warning has to name the new path, so that the player can find the old file.
    EXPECT_NE(capture.lines()[0].text.find(Aside(1).string()), std::string::npos) << capture.lines()[0].text;
}

// Number 1 is taken from the start, so the first garbage goes to 2 and the second to 3. Each
// opened store is closed at the end of its statement, before the file is overwritten again.
TEST_F(SqliteStoreTest, MovingAsideNeverOverwritesAnEarlierFile) {
    WriteFile(Aside(1), "kept by the player");
    WriteFile(file, "first garbage");
    ASSERT_NE(Open(), nullptr);
    WriteFile(file, "second garbage");
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(ReadFile(Aside(1)), "kept by the player");
    EXPECT_EQ(ReadFile(Aside(2)), "first garbage");
    EXPECT_EQ(ReadFile(Aside(3)), "second garbage");
}

TEST_F(SqliteStoreTest, DamagedDatabasesAreKeptAsideAndAFreshStoreStarts) {
    struct Damage {
        const char* name;
        std::function<std::string(std::string)> apply;
    };
    // Each case damages another part: half the file leaves the header whole but pages missing, 60
    // bytes cut into SQLite's 100-byte header, and the overwriting starts at offset 4096, so the
    // beginning of the file still looks healthy.
    const Damage damages[] = {
        {"truncated to half", [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); }},
        {"truncated inside the header", [](std::string bytes) { return bytes.substr(0, 60); }},
        {"pages overwritten",
         [](std::string bytes) {
             // A step of 97 changes about 42 bytes in every 4096, and the values depend on the
             // position only, so each run does the same damage.
             for (std::size_t i = 4096; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(i * 31);
             return bytes;
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Starts each case with an empty folder, so that the damaged file gets number 1 again.
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        WriteManyKeys();
        const std::string damaged = damage.apply(ReadFile(file));
        WriteFile(file, damaged);
        // Drops the lines of earlier cases, so the count below covers this opening alone.
        capture.Clear();

        auto store = Open();
        ASSERT_NE(store, nullptr);
        // This key was in the file before the damage; its absence shows that the new store starts
        // empty and is not a partial rescue.
        EXPECT_FALSE(store->HasKey("key1"));
        store->Set("fresh", 1);
        EXPECT_EQ(store->FindInt("fresh"), 1);
        EXPECT_EQ(ReadFile(Aside(1)), damaged);
        EXPECT_EQ(static_cast<int>(capture.TextsAt(LogLevel::Warning).size()), 1);
    }
}

TEST_F(SqliteStoreTest, ADatabaseWithAnotherLayoutIsKeptAside) {
    {
        RawConnection other(file);
        // The table has the name the store uses but other columns, so the file is a valid database
        // that only a look at its layout can reject.
        ASSERT_EQ(
            other.Exec("CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', 'b');"),
            SQLITE_OK);
    }
    auto store = Open();
    ASSERT_NE(store, nullptr);
    store->Set("k", 1);
    EXPECT_EQ(store->FindInt("k"), 1);
    EXPECT_TRUE(fs::exists(Aside(1)));
}

TEST_F(SqliteStoreTest, AStoreWrittenByANewerVersionIsLeftAlone) {
    WriteManyKeys();
    {
        RawConnection other(file);
        ASSERT_EQ(other.Exec("PRAGMA user_version = 99"), SQLITE_OK);
    }
    const std::string before = ReadFile(file);
    // A newer store is neither damaged nor foreign: Open returns null with one warning and does
    // not move the file aside or start a fresh one in its place.
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(DirectoryListing(), std::vector<std::string>{"profile.db"});
    EXPECT_EQ(static_cast<int>(capture.TextsAt(LogLevel::Warning).size()), 1);
}

TEST_F(SqliteStoreTest, ValuesOfKindsTheGameNeverWritesReadAbsent) {
    // Creates the file and its table, then closes the store, so the raw inserts below have a table
    // to write to.
    ASSERT_NE(Open(), nullptr);
    {
        RawConnection other(file);
        // Two integers lie just outside the 32-bit range. Cut to 32 bits, 4294967296 would read as
        // 0 and -2147483649 as 2147483647, so they must read as absent and not as wrong numbers.
        ASSERT_EQ(
            other.Exec("INSERT INTO prefs VALUES ('big', 4294967296), ('real', 1.5), ('blob', x'00ff'), "
                       "('small', -2147483649)"),
            SQLITE_OK);
    }
    auto store = Open();
    ASSERT_NE(store, nullptr);
    for (const char* key : {"big", "real", "blob", "small"}) {
        EXPECT_EQ(store->FindInt(key), std::nullopt) << key;
        EXPECT_EQ(store->FindString(key), std::nullopt) << key;
    }
}

TEST_F(SqliteStoreTest, AWriteWaitsForAnotherCopyHoldingTheLockAndThenSucceeds) {
    auto store = Open();
    ASSERT_NE(store, nullptr);
    RawConnection other(file);
    // BEGIN IMMEDIATE takes the write lock at once and keeps it until the COMMIT below.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('other', 1);"), SQLITE_OK);

    std::atomic<bool> written = false;
    // The write blocks, so it needs its own thread while this one holds and then releases the
    // lock. The 200 ms pause is far below the store's 5000 ms time-out, so the write is still
    // waiting when the commit comes.
    std::thread writer([&] {
        store->Set("mine", 2);
        written = true;
    });
    // Give the writer time to run into the lock; it cannot finish while the lock is held.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(written);
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    writer.join();

    // Read only after the join, when no other thread uses the store; both rows being there shows
    // that neither writer undid the other.
    EXPECT_EQ(store->FindInt("mine"), 2);
    EXPECT_EQ(store->FindInt("other"), 1);
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(SqliteStoreTest, AWriteThatWaitsLongerThanTheTimeOutIsLoggedAndTheStoreGoesOn) {
    // A short time-out lets the blocked write give up after about 50 ms instead of 5 seconds.
    auto store = Open(50);
    ASSERT_NE(store, nullptr);
    store->Set("k", 1);
    {
        RawConnection other(file);
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('other', 1);"), SQLITE_OK);
        store->Set("k", 2);
        EXPECT_EQ(static_cast<int>(capture.TextsAt(LogLevel::Error).size()), 1);
        // The failed write leaves the old value, and reading works although the other connection
        // still holds the write lock, which in SQLite does not shut out readers before the commit.
        EXPECT_EQ(store->FindInt("k"), 1);
    }
    // The other connection closed at the end of the block without a commit, so the lock is free
    // and the same store can write again.
    store->Set("k", 3);
    EXPECT_EQ(store->FindInt("k"), 3);
}

TEST_F(SqliteStoreTest, AWriterKilledMidWayLeavesWholeValues) {
    // Each text is 20000 bytes and so spans several pages; a write that was only half applied
    // would show as a mix of both letters or a wrong length.
    const std::string as(20000, 'a'), bs(20000, 'b');
    // The store is created and closed before the fork, because an open SQLite connection must not
    // be carried into a child process.
    ASSERT_NE(Open(), nullptr);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        auto store = Open();
        if (!store) _exit(1);
        for (long i = 0;; ++i) {
            // Even rounds write the first text and odd rounds the second, so the value changes
            // completely each time and the kill can fall into a real overwrite.
            store->Set("text", i % 2 ? bs : as);
            store->Set("count", static_cast<int>(i));
            // Tells the parent that counts 0 to 10 have been written, which is why at least 10 is
            // expected after the kill. The odd cast only silences the warning about an unused
            // result.
            if (i == 10) (void)!write(ready[1], "x", 1);
        }
    }
    ASSERT_GT(pid, 0);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // Lets the child write on for a while, so the kill hits it at an arbitrary point of its loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    kill(pid, SIGKILL);
    // Waits until the child is really gone, and its file locks with it, before the store is opened
    // again.
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    auto store = Open();
    ASSERT_NE(store, nullptr);
    const std::optional<std::string> text = store->FindString("text");
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(*text == as || *text == bs);
    EXPECT_GE(store->FindInt("count").value_or(-1), 10);
    // A journal left by the dead writer is a normal thing to recover from, so the file must not be
    // taken for a damaged one and moved.
    EXPECT_FALSE(fs::exists(Aside(1)));
}

}  // namespace
