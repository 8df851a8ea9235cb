// A world's store: in memory unless pointed at the profile file, and in memory with a warning
// whenever the file cannot take writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/World.h"
#include "platform/store/PlayerPrefs.h"
#include "tests/support/common/LogCapture.h"
#include "tests/support/common/TempDir.h"
#include "tests/platform/store/Unprivileged.h"

namespace {

using Engine::LogLevel;
using Engine::PlayerPrefs;
using Engine::World;
using TestSupport::ReadFile;
namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
protected:
    // The player's world of a new run of the game on the same folder.
    std::unique_ptr<World> NewRun() {
        auto world = std::make_unique<World>(Engine::WorldDesc{.name = "player"});
        world->log().SetEnabled(false);
        EXPECT_TRUE(world->Local<PlayerPrefs>().OpenFileStore(dataDir));
        return world;
    }

    TestSupport::TempDir dir{"zz_store"};
    fs::path dataDir = dir / "share" / "zuzid";
};

TEST_F(PlayerPrefsTest, TypedReadsWithDefaults) {
    World world;
    World::Scope scope(world);
    PlayerPrefs& prefs = PlayerPrefs::Current();
    EXPECT_EQ(&prefs, &world.Local<PlayerPrefs>());
    EXPECT_EQ(prefs.GetInt("n", 5), 5);
    EXPECT_EQ(prefs.GetString("s", "none"), "none");
    prefs.SetInt("n", 1);
    prefs.SetString("s", "text");
    EXPECT_EQ(prefs.GetInt("s", -1), -1);
    EXPECT_EQ(prefs.GetString("n", "other kind"), "other kind");
    EXPECT_EQ(prefs.FindString("n"), std::nullopt);
    EXPECT_TRUE(prefs.HasKey("n"));
    prefs.DeleteKey("n");
    EXPECT_FALSE(prefs.HasKey("n"));
}

TEST_F(PlayerPrefsTest, TheFileStoreCreatesItsFolderAndKeepsValuesForTheNextRun) {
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
    player.reset();

    auto nextRun = NewRun();
    EXPECT_EQ(nextRun->Local<PlayerPrefs>().GetInt("LocalCoin"), 10);
    EXPECT_FALSE(nextRun->Local<PlayerPrefs>().HasKey("botOnly"));
}

TEST_F(PlayerPrefsTest, AFolderThatCannotBeMadeRunsInMemoryWithAWarning) {
    TestSupport::WriteFile(dir / "file", "a file, not a folder");
    for (const fs::path& place : {dir / "file" / "zuzid", fs::path()}) {
        SCOPED_TRACE(place.string());
        World world;
        TestSupport::LogCapture capture(world.log());
        PlayerPrefs& prefs = world.Local<PlayerPrefs>();
        EXPECT_FALSE(prefs.OpenFileStore(place));
        EXPECT_GE(static_cast<int>(capture.TextsAt(LogLevel::Warning).size()), 1);
        prefs.SetInt("k", 4);
        EXPECT_EQ(prefs.GetInt("k"), 4);
    }
}

// Opening without the right to write runs in memory, warns, and changes nothing on disk.
bool OpensInMemoryAndLeavesTheFolderAlone(const fs::path& dataDir) {
    const fs::path file = dataDir / PlayerPrefs::kProfileFileName;
    const bool hadFile = fs::exists(file);
    const std::string before = hadFile ? ReadFile(file) : "";
    World world;
    TestSupport::LogCapture capture(world.log());
    PlayerPrefs& prefs = world.Local<PlayerPrefs>();
    if (prefs.OpenFileStore(dataDir) || capture.TextsAt(LogLevel::Warning).empty()) return false;
    prefs.SetInt("k", 4);
    if (prefs.GetInt("k") != 4) return false;
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dataDir)) ++entries;
    return entries == (hadFile ? 1u : 0u) && (!hadFile || ReadFile(file) == before);
}

TEST_F(PlayerPrefsTest, WithoutTheRightToWriteTheStoreRunsInMemory) {
    struct Case {
        const char* name;
        bool withProfile;
        fs::perms folder;
        fs::perms file;
    };
    const Case cases[] = {
        {"read-only folder, no profile yet", false, fs::perms(0555), fs::perms(0644)},
        {"read-only folder, existing profile", true, fs::perms(0555), fs::perms(0644)},
        {"read-only profile file", true, fs::perms(0755), fs::perms(0444)},
    };
    fs::permissions(dir.path(), fs::perms(0755));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        fs::permissions(dir / "share", fs::perms(0755));
        if (c.withProfile) NewRun()->Local<PlayerPrefs>().SetInt("LocalCoin", 30);
        if (c.withProfile) fs::permissions(dataDir / PlayerPrefs::kProfileFileName, c.file);
        fs::permissions(dataDir, c.folder);

        const auto result =
            StoreTest::RunUnprivileged([&] { return OpensInMemoryAndLeavesTheFolderAlone(dataDir); });
        if (result == StoreTest::ChildResult::CannotDropPrivileges)
            GTEST_SKIP() << "cannot drop root's rights";
        EXPECT_EQ(result, StoreTest::ChildResult::Passed);
        fs::permissions(dataDir, fs::perms(0755));
    }
}

}  // namespace
