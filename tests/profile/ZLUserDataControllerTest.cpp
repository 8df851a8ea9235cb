// The local profile on a world's store: defaults of a fresh installation, the nickname and the
// language chosen once and kept, coin and counter arithmetic at the ends of the 32-bit range.
#include <gtest/gtest.h>

#include <climits>
#include <regex>

#include "platform/core/World.h"
#include "platform/store/PlayerPrefs.h"
#include "profile/IDFA.h"
#include "profile/ZLUserDataController.h"
#include "tests/platform/store/RestrictedChild.h"
#include "tests/support/common/TempDir.h"

namespace {

using Engine::PlayerPrefs;
using Engine::World;

// One run of the game on a fresh installation (in memory), or on a profile folder kept between runs.
class GameRun {
public:
    // The fixed default seed makes the drawn nickname repeatable. The device's language is set
    // before a test can read the profile, because the first read stores it.
    explicit GameRun(std::string systemLanguage = "English", std::uint64_t seed = 1)
        : world_(Engine::WorldDesc{.seed = seed}), scope_(world_) {
        world_.log().SetEnabled(false);
        world_.app().systemLanguage = std::move(systemLanguage);
    }
    // Begins as an in-memory run and then opens the folder. The check here makes a run fail if its
    // profile cannot be written.
    GameRun(const std::filesystem::path& dataDir, std::string systemLanguage)
        : GameRun(std::move(systemLanguage)) {
        EXPECT_EQ(PlayerPrefs::Current().OpenFileStore(dataDir), Engine::FileAccess::ReadWrite);
    }
    World& world() { return world_; }

private:
    // The scope makes this world the current one, so it has to be built after the world and closed
    // before it is destroyed.
    World world_;
    World::Scope scope_;
};

TEST(ZLUserDataControllerTest, AFreshInstallationHasTheDefaults) {
    GameRun run;
    EXPECT_EQ(ZLUserDataController::GetEquipedSkinID(), 1);
    EXPECT_EQ(ZLUserDataController::GetLocalCoin(), 0);
    EXPECT_EQ(ZLUserDataController::GetGameFinishCount(), 0);
    EXPECT_FALSE(ZLUserDataController::GetAcceptGDPRStatus());
    EXPECT_FALSE(ZLUserDataController::HasInAppReviews());
    EXPECT_EQ(IDFA::GetCountOfWatchAds(), 0);
    EXPECT_EQ(IDFA::GetAdTrackingStatus(), 0);
}

TEST(ZLUserDataControllerTest, TheFirstNicknameIsDrawnOnceAndKept) {
    // A number from 1 to 999 without leading zeros, such as "Player7" or "Player250".
    const std::regex form("Player[1-9][0-9]{0,2}");
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        GameRun run("English", seed);
        const std::string first = ZLUserDataController::GetNickName();
        EXPECT_TRUE(std::regex_match(first, form)) << first;
        EXPECT_EQ(ZLUserDataController::GetNickName(), first);
        // The first read does more than return a name: it writes the drawn one to the store, which
        // is why the second read agrees.
        EXPECT_EQ(PlayerPrefs::Current().GetString("ZL_NickName"), first);
    }
}

TEST(ZLUserDataControllerTest, TheNicknameIsStoredAsGiven) {
    GameRun run;
    // An empty name counts as set, so it must come back empty and not be replaced by a drawn one.
    for (const char* name : {"", "  spaced  ", "a very long nickname that nobody checks"}) {
        ZLUserDataController::SetNickName(name);
        EXPECT_EQ(ZLUserDataController::GetNickName(), name);
    }
}

TEST(ZLUserDataControllerTest, ANicknameKeyHoldingANumberIsReplacedByADrawnName) {
    GameRun run;
    PlayerPrefs::Current().SetInt("ZL_NickName", 5);
    // rfind with position 0 looks for the prefix at the very start. A stored value of the wrong
    // type is treated as if no name were there.
    EXPECT_EQ(ZLUserDataController::GetNickName().rfind("Player", 0), 0u);
}

TEST(ZLUserDataControllerTest, SkinsBelowTenStartUnlocked) {
    GameRun run;
    EXPECT_TRUE(ZLUserDataController::SkinUnlock(0));
    // 9 and 10 are the two sides of the limit.
    EXPECT_TRUE(ZLUserDataController::SkinUnlock(9));
    EXPECT_FALSE(ZLUserDataController::SkinUnlock(10));
    EXPECT_FALSE(ZLUserDataController::SkinUnlock(MAX_SKIN_COUNT - 1));
    ZLUserDataController::SetUnlockSkin(10);
    EXPECT_TRUE(ZLUserDataController::SkinUnlock(10));
    EXPECT_EQ(PlayerPrefs::Current().GetInt("Skin_10"), 1);
    EXPECT_FALSE(ZLUserDataController::SkinUnlock(11));
}

TEST(ZLUserDataControllerTest, ConsentIsTrueOnlyForAStoredOne) {
    GameRun run;
    ZLUserDataController::SetAcceptGDPRStatus(true);
    EXPECT_TRUE(ZLUserDataController::GetAcceptGDPRStatus());
    EXPECT_EQ(PlayerPrefs::Current().GetInt("ZL_AcceptGDPRStatus"), 1);
    ZLUserDataController::SetAcceptGDPRStatus(false);
    EXPECT_FALSE(ZLUserDataController::GetAcceptGDPRStatus());
    // Just the value 1 means consent; another non-zero number must not pass for it.
    PlayerPrefs::Current().SetInt("ZL_AcceptGDPRStatus", 2);
    EXPECT_FALSE(ZLUserDataController::GetAcceptGDPRStatus());
}

TEST(ZLUserDataControllerTest, SpendingNeverLeavesANegativeBalance) {
    struct Case {
        int balance;
        int spend;
        int expected;
    };
    // Spending 50 out of 30 ends at 0, not at -20. Spending -5 is an addition that would overflow
    // at INT_MAX, and taking 1 from INT_MIN would overflow the other way, so the arithmetic has to
    // be wider than 32 bits or check first.
    const Case cases[] = {
        {30, 50, 0}, {30, 30, 0}, {30, 20, 10}, {30, 0, 30}, {INT_MAX, -5, INT_MAX}, {INT_MIN, 1, 0},
    };
    for (const Case& c : cases) {
        // A new run for each case starts from an empty store, so no balance carries over.
        GameRun run;
        // Written directly because the coin functions could not easily bring the balance to these
        // extremes.
        PlayerPrefs::Current().SetInt("LocalCoin", c.balance);
        ZLUserDataController::ExpendCoin(c.spend);
        EXPECT_EQ(ZLUserDataController::GetLocalCoin(), c.expected) << c.balance << " - " << c.spend;
    }
}

TEST(ZLUserDataControllerTest, AddingCoinsHoldsTheBalanceInside32Bits) {
    struct Case {
        int balance;
        int add;
        int expected;
    };
    // Unlike spending, adding a negative amount may take the balance below zero: 30 - 40 gives
    // -10. Just the ends of the range hold it back, so INT_MAX - 1 plus 5 stays at INT_MAX.
    const Case cases[] = {
        {30, 20, 50},
        {30, -40, -10},
        {INT_MAX - 1, 5, INT_MAX},
        {INT_MIN + 1, -5, INT_MIN},
    };
    for (const Case& c : cases) {
        GameRun run;
        PlayerPrefs::Current().SetInt("LocalCoin", c.balance);
        ZLUserDataController::AddCoin(c.add);
        EXPECT_EQ(ZLUserDataController::GetLocalCoin(), c.expected) << c.balance << " + " << c.add;
    }
}

TEST(ZLUserDataControllerTest, CountersCountUpAndStopAtTheLargestValue) {
    GameRun run;
    ZLUserDataController::AddGameFinishCount();
    IDFA::AddCountOfWatchAds();
    IDFA::AddCountOfWatchAds();
    EXPECT_EQ(ZLUserDataController::GetGameFinishCount(), 1);
    EXPECT_EQ(IDFA::GetCountOfWatchAds(), 2);

    // One more step from here would overflow a signed int, which is undefined in C++, so the
    // counters have to stop before adding.
    PlayerPrefs::Current().SetInt("GameFinishCount", INT_MAX);
    PlayerPrefs::Current().SetInt("CountOfWatchAds", INT_MAX);
    ZLUserDataController::AddGameFinishCount();
    IDFA::AddCountOfWatchAds();
    EXPECT_EQ(ZLUserDataController::GetGameFinishCount(), INT_MAX);
    EXPECT_EQ(IDFA::GetCountOfWatchAds(), INT_MAX);
}

TEST(ZLUserDataControllerTest, TheReviewFlagBelongsToOneVersion) {
    GameRun run;
    run.world().app().version = "1.0.0";
    ZLUserDataController::SetInAppReviews();
    EXPECT_TRUE(ZLUserDataController::HasInAppReviews());
    // The version is part of the key, so a new version finds no flag and starts unset.
    EXPECT_EQ(PlayerPrefs::Current().GetInt("HasInAppReviews1.0.0"), 1);
    run.world().app().version = "1.0.1";
    EXPECT_FALSE(ZLUserDataController::HasInAppReviews());
}

TEST(ZLUserDataControllerTest, TheLanguageComesFromTheDeviceOnce) {
    struct Case {
        const char* device;
        Localize expected;
    };
    // Plain "Chinese" counts as simplified, and a device language without a translation, an
    // unknown one or an empty name becomes English.
    const Case cases[] = {
        {"ChineseTraditional", Localize::Traditional},
        {"ChineseSimplified", Localize::Chinese},
        {"Chinese", Localize::Chinese},
        {"English", Localize::English},
        {"Japanese", Localize::Japanese},
        {"Spanish", Localize::Spain},
        {"Portuguese", Localize::Portugal},
        {"Korean", Localize::Korean},
        {"French", Localize::French},
        {"German", Localize::German},
        {"Russian", Localize::Russian},
        {"Italian", Localize::Italian},
        {"Dutch", Localize::English},
        {"Unknown", Localize::English},
        {"", Localize::English},
    };
    for (const Case& c : cases) {
        GameRun run(c.device);
        EXPECT_EQ(ZLUserDataController::GetLocalLanguage(), c.expected) << c.device;
        // The default of -1 keeps a missing entry apart from Chinese, whose stored value is 0.
        EXPECT_EQ(PlayerPrefs::Current().GetInt("ZL_LocalLanguage", -1), static_cast<int>(c.expected))
            << c.device;
    }
}

TEST(ZLUserDataControllerTest, TheStoredLanguageWinsOverTheDeviceOnLaterRuns) {
    const std::pair<const char*, Localize> devices[] = {
        {"ChineseTraditional", Localize::Traditional},
        {"ChineseSimplified", Localize::Chinese},
        {"Dutch", Localize::English},
    };
    for (const auto& [device, expected] : devices) {
        TestSupport::TempDir dir("zz_profile");
        {
            GameRun first(dir.path(), device);
            EXPECT_EQ(ZLUserDataController::GetLocalLanguage(), expected) << device;
        }
        // Italian is none of the expected results, so asking the device again would show up here.
        // For Dutch this also proves that the English fallback itself was stored.
        GameRun next(dir.path(), "Italian");
        EXPECT_EQ(ZLUserDataController::GetLocalLanguage(), expected) << device;
    }
}

TEST(ZLUserDataControllerTest, AStoredLanguageIsReturnedWithoutAskingTheDevice) {
    GameRun run("Japanese");
    // 5 is the number of Korean, counting from Chinese at 0.
    PlayerPrefs::Current().SetInt("ZL_LocalLanguage", 5);
    EXPECT_EQ(ZLUserDataController::GetLocalLanguage(), Localize::Korean);
    ZLUserDataController::SetLocalLanguage(Localize::German);
    EXPECT_EQ(ZLUserDataController::GetLocalLanguage(), Localize::German);
}

TEST(ZLUserDataControllerTest, AStoredValueThatNamesNoLanguageCountsAsUnset) {
    // 11 is the first number past the last language, Traditional at 10.
    for (int stored : {11, -2, INT_MAX}) {
        GameRun run("French");
        PlayerPrefs::Current().SetInt("ZL_LocalLanguage", stored);
        EXPECT_EQ(ZLUserDataController::GetLocalLanguage(), Localize::French) << stored;
        // The language taken from the device also replaces the bad value, so the next read finds a
        // valid one.
        EXPECT_EQ(PlayerPrefs::Current().GetInt("ZL_LocalLanguage"), static_cast<int>(Localize::French));
    }
}

TEST(LocalizeTest, NamesMatchTheLanguageResources) {
    // The order fixes the numbers in stored profiles, and the names are those of the language
    // files. Moving an entry would give existing players another language.
    const char* names[] = {"Chinese", "English", "Japanese", "Spain",   "Portugal",   "Korean",
                           "French",  "German",  "Russian",  "Italian", "Traditional"};
    for (int value = 0; value < 11; ++value) {
        // Stops the test before a number that names no language is cast to the enum.
        ASSERT_TRUE(IsLocalize(value));
        EXPECT_EQ(LocalizeName(static_cast<Localize>(value)), names[value]);
    }
    EXPECT_FALSE(IsLocalize(-1));
    EXPECT_FALSE(IsLocalize(11));
}

// A profile that cannot be written is still the player's: the same nickname and coins; what the
// run earns counts while it lasts and leaves the file as it was.
TEST(ZLUserDataControllerTest, AProfileThatCannotBeWrittenIsStillThePlayers) {
    namespace fs = std::filesystem;
    TestSupport::TempDir dir;
    {
        GameRun first(dir.path(), "English");
        ZLUserDataController::SetNickName("Ghostly");
        ZLUserDataController::AddCoin(30);
    }
    // The folder is locked along with the file, since in a writable folder a read-only file can
    // still be replaced by a new one.
    fs::permissions(dir / PlayerPrefs::kProfileFileName, fs::perms(0444));
    fs::permissions(dir.path(), fs::perms(0555));
    // Root is not held back by permission bits, so the attempt runs in a child without those
    // rights and reports through its return value.
    const auto result = StoreTest::RunUnprivileged([&] {
        GameRun run;
        if (PlayerPrefs::Current().OpenFileStore(dir.path()) != Engine::FileAccess::ReadOnly) return false;
        ZLUserDataController::AddCoin(5);
        // 30 coins from the file and the 5 just earned, which count in this run although they
        // cannot be saved.
        return ZLUserDataController::GetNickName() == "Ghostly" && ZLUserDataController::GetLocalCoin() == 35;
    });
    // Comes before the skip, which leaves the test at once; the folder must be writable again for
    // the next run and for its removal.
    fs::permissions(dir.path(), fs::perms(0755));
    if (result == StoreTest::ChildResult::CannotRestrict) GTEST_SKIP() << "cannot drop root's rights";
    EXPECT_EQ(result, StoreTest::ChildResult::Passed);
    GameRun next(dir.path(), "English");
    EXPECT_EQ(ZLUserDataController::GetNickName(), "Ghostly");
    // Still 30: the 5 coins of the read-only run never reached the file.
    EXPECT_EQ(ZLUserDataController::GetLocalCoin(), 30);
}

TEST(ZLUserDataControllerTest, EachWorldHasItsOwnProfile) {
    GameRun player;
    // A bare world without a scope of its own, so the player's world stays current until the block
    // below.
    World bot;
    ZLUserDataController::AddCoin(10);
    {
        World::Scope scope(bot);
        ZLUserDataController::AddCoin(3);
        EXPECT_EQ(ZLUserDataController::GetLocalCoin(), 3);
    }
    // The inner scope has ended and the player's world is current again. A shared store would give
    // 13 here.
    EXPECT_EQ(ZLUserDataController::GetLocalCoin(), 10);
}

}  // namespace
