// A world's store: in memory unless pointed at the profile file; when the file cannot take writes,
// what it holds is read into memory with a warning and the file is left as it was.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "platform/core/World.h"
#include "platform/store/PlayerPrefs.h"
#include "tests/platform/store/RestrictedChild.h"
#include "tests/support/common/LogCapture.h"
#include "tests/support/common/TempDir.h"

namespace {

using Engine::FileAccess;
using Engine::LogLevel;
using Engine::PlayerPrefs;
using Engine::World;
using TestSupport::ReadFile;
namespace fs = std::filesystem;

// Works on a profile in a temporary folder. Each new run is a separate world, so a value that
// shows up again in a later run must have come from the file.
class PlayerPrefsTest : public ::testing::Test {
protected:
    // The player's world of a new run of the game on the same folder.
    std::unique_ptr<World> NewRun() {
        auto world = std::make_unique<World>(Engine::WorldDesc{.name = "player"});
        world->log().SetEnabled(false);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(world->Local<PlayerPrefs>().OpenFileStore(dataDir), FileAccess::ReadWrite);
        return world;
    }

    TestSupport::TempDir dir{"zz_store"};
    // Neither "share" nor "zuzid" exists at the start, so opening the store has to create both
    // levels.
    fs::path dataDir = dir / "share" / "zuzid";
};

TEST_F(PlayerPrefsTest, TypedReadsWithDefaults) {
    World world;
    // While this scope lives, PlayerPrefs::Current() gives the preferences of this world, as the
    // address check below confirms.
    World::Scope scope(world);
    PlayerPrefs& prefs = PlayerPrefs::Current();
    EXPECT_EQ(&prefs, &world.Local<PlayerPrefs>());
    EXPECT_EQ(prefs.GetInt("n", 5), 5);
    EXPECT_EQ(prefs.GetString("s", "none"), "none");
    prefs.SetInt("n", 1);
    prefs.SetString("s", "text");
    // A value of the other kind counts as missing for a typed read, so the default comes back,
    // although HasKey still reports the key.
    EXPECT_EQ(prefs.GetInt("s", -1), -1);
    EXPECT_EQ(prefs.GetString("n", "other kind"), "other kind");
    EXPECT_EQ(prefs.FindString("n"), std::nullopt);
    EXPECT_TRUE(prefs.HasKey("n"));
    prefs.DeleteKey("n");
    EXPECT_FALSE(prefs.HasKey("n"));
}

TEST_F(PlayerPrefsTest, TheFileStoreCreatesItsFolderAndKeepsValuesForTheNextRun) {
    // The world is a temporary that dies at the end of this statement, so the first run is over
    // before the second one opens the file.
    NewRun()->Local<PlayerPrefs>().SetString("ZL_NickName", "Ghostly");
    EXPECT_TRUE(fs::exists(dataDir / PlayerPrefs::kProfileFileName));
    EXPECT_EQ(NewRun()->Local<PlayerPrefs>().GetString("ZL_NickName"), "Ghostly");
}

TEST_F(PlayerPrefsTest, BotWorldsStayInMemoryAndNeverTouchThePlayersFile) {
    auto player = NewRun();
    World bot;
    player->Local<PlayerPrefs>().SetInt("LocalCoin", 10);
    bot.Local<PlayerPrefs>().SetInt("LocalCoin", 99);
    bot.Local<PlayerPrefs>().SetInt("botOnly", 1);
    EXPECT_EQ(player->Local<PlayerPrefs>().GetInt("LocalCoin"), 10);
    // Ends the player's run, so that the next one has to read its values from disk.
    player.reset();

    auto nextRun = NewRun();
    EXPECT_EQ(nextRun->Local<PlayerPrefs>().GetInt("LocalCoin"), 10);
    EXPECT_FALSE(nextRun->Local<PlayerPrefs>().HasKey("botOnly"));
}

TEST_F(PlayerPrefsTest, AFolderThatCannotBeMadeRunsInMemoryWithAWarning) {
    TestSupport::WriteFile(dir / "file", "a file, not a folder");
    // The first place cannot be made because its parent is a regular file, the second because the
    // path is empty.
    for (const fs::path& place : {dir / "file" / "zuzid", fs::path()}) {
        SCOPED_TRACE(place.string());
        World world;
        TestSupport::LogCapture capture(world.log());
        PlayerPrefs& prefs = world.Local<PlayerPrefs>();
        EXPECT_EQ(prefs.OpenFileStore(place), FileAccess::None);
        EXPECT_GE(static_cast<int>(capture.TextsAt(LogLevel::Warning).size()), 1);
        prefs.SetInt("k", 4);
        EXPECT_EQ(prefs.GetInt("k"), 4);
    }
}

// Opening a folder or file that takes no writes: a profile there is read (ReadOnly, its coins
// there), a missing one starts in memory (None); a warning either way, writes are kept in memory,
// and nothing on disk changes.
bool ReadsWhatIsThereAndLeavesTheFolderAlone(const fs::path& dataDir) {
    // Gives its verdict as a bool because it mostly runs in a forked child, where a failed gtest
    // expectation would be lost to the parent; only the exit status gets back.
    const fs::path file = dataDir / PlayerPrefs::kProfileFileName;
    // Taken before the store is opened, as the state on disk that must still hold at the end.
    const bool hadFile = fs::exists(file);
    const std::string before = hadFile ? ReadFile(file) : "";
    World world;
    TestSupport::LogCapture capture(world.log());
    PlayerPrefs& prefs = world.Local<PlayerPrefs>();
    const FileAccess access = prefs.OpenFileStore(dataDir);
    if (access != (hadFile ? FileAccess::ReadOnly : FileAccess::None) || prefs.fileAccess() != access)
        return false;
    if (hadFile && prefs.GetInt("LocalCoin") != 30) return false;
    // With a profile, the last line logged must tell the player that nothing will be saved.
    // Without one, a single warning of whatever wording is enough.
    const bool toldNotSaved =
        !capture.lines().empty() && capture.lines().back().text.find("will NOT be saved") != std::string::npos;
    if ((hadFile && !toldNotSaved) || static_cast<int>(capture.TextsAt(LogLevel::Warning).size()) == 0) return false;
    prefs.SetInt("LocalCoin", 40);
    if (prefs.GetInt("LocalCoin") != 40) return false;
    // Counted after the write and while the world is still open, so a journal or a moved copy
    // beside the profile would show: one entry with a profile, none without.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dataDir)) ++entries;
    return entries == (hadFile ? 1u : 0u) && (!hadFile || ReadFile(file) == before);
}

class PlayerPrefsOnDiskTest : public PlayerPrefsTest {
protected:
    // A fresh data folder, with a profile holding 30 coins when asked.
    void Prepare(bool withProfile) {
        // The child may run as another user, who needs 0755 on the parent folders to reach the
        // data folder. That folder gets its write permission back before the removal, since an
        // ordinary user cannot empty a read-only folder left by an earlier case.
        fs::permissions(dir.path(), fs::perms(0755));
        if (fs::exists(dataDir)) fs::permissions(dataDir, fs::perms(0755));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        fs::permissions(dir / "share", fs::perms(0755));
        // The run ends with this statement, so the 30 coins are on disk before the caller takes
        // the write permission away.
        if (withProfile) NewRun()->Local<PlayerPrefs>().SetInt("LocalCoin", 30);
    }
    void Expect(StoreTest::ChildResult result) {
        // The skip returns from this helper only; a loop in the calling test goes on with its next
        // case.
        if (result == StoreTest::ChildResult::CannotRestrict) GTEST_SKIP() << "cannot set up the restriction";
        EXPECT_EQ(result, StoreTest::ChildResult::Passed);
    }
};

TEST_F(PlayerPrefsOnDiskTest, WithoutTheRightToWriteTheProfileIsReadAndNotSaved) {
    struct Case {
        const char* name;
        bool withProfile;
        fs::perms folder;
        fs::perms file;
    };
    // A read-only folder alone is enough to prevent saving, even when the profile itself is
    // writable, because SQLite has to create its journal next to the database. The first case has
    // no profile, so its file mode is not applied.
    const Case cases[] = {
        {"read-only folder, no profile yet", false, fs::perms(0555), fs::perms(0644)},
        {"read-only folder, existing profile", true, fs::perms(0555), fs::perms(0644)},
        {"read-only profile file", true, fs::perms(0755), fs::perms(0444)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.withProfile);
        if (c.withProfile) fs::permissions(dataDir / PlayerPrefs::kProfileFileName, c.file);
        fs::permissions(dataDir, c.folder);
        Expect(StoreTest::RunUnprivileged([&] { return ReadsWhatIsThereAndLeavesTheFolderAlone(dataDir); }));
        // Makes the folder writable again so that it can be emptied, by the next case or when the
        // temporary folder is removed.
        fs::permissions(dataDir, fs::perms(0755));
    }
}

TEST_F(PlayerPrefsOnDiskTest, OnAFullDiskTheProfileIsReadAndNotSaved) {
    for (bool withProfile : {true, false}) {
        SCOPED_TRACE(withProfile ? "existing profile" : "no profile yet");
        // Runs in the parent, where no size limit applies, so the profile is written in full
        // before the child is restricted.
        Prepare(withProfile);
        Expect(StoreTest::RunOnFullDisk([&] { return ReadsWhatIsThereAndLeavesTheFolderAlone(dataDir); }));
    }
}

// The folder and the file stay writable here, so the check needs no child process: the version
// number alone must keep the store from writing.
TEST_F(PlayerPrefsOnDiskTest, AStoreOfANewerVersionIsReadAndLeftAsItIs) {
    Prepare(true);
    const fs::path file = dataDir / PlayerPrefs::kProfileFileName;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_TRUE(ReadsWhatIsThereAndLeavesTheFolderAlone(dataDir));
}

}  // namespace
