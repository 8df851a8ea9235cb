/*
 * Reads and writes the player's profile straight through the current world's key-value store, with
 * defaults supplied at the read instead of being written at start-up. Two getters also write: the
 * nickname and the language are chosen on first demand and stored, so later reads give the same
 * answer. Flags are stored as 1 or 0, and the coin and match counters are read, changed and
 * written back within the int range.
 */
#include "profile/ZLUserDataController.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

#include "platform/core/World.h"
#include "platform/store/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

using namespace ProfileKeys;

namespace {

constexpr int kDefaultSkinId = 1;
constexpr int kFirstLockedSkin = 10;
constexpr int kNoLanguage = -1;
constexpr int kNickNumberMin = 1;
constexpr int kNickNumberMax = 999;

// Tested in order, on the lower-cased device language; the first contained word wins.
constexpr std::array<std::pair<std::string_view, Localize>, 11> kDeviceLanguages = {{
    {"chinesetraditional", Localize::Traditional},
    {"chinese", Localize::Chinese},
    {"english", Localize::English},
    {"japanese", Localize::Japanese},
    {"spanish", Localize::Spain},
    {"portuguese", Localize::Portugal},
    {"korean", Localize::Korean},
    {"french", Localize::French},
    {"german", Localize::German},
    {"russian", Localize::Russian},
    {"italian", Localize::Italian},
}};

// Looked up on every call and not held, so the profile follows a change of the current world.
Engine::PlayerPrefs& Prefs() { return Engine::PlayerPrefs::Current(); }

std::string SkinKey(int skinIndex) { return kSkinPrefix + std::to_string(skinIndex); }

// The version is part of the key, so a new version finds no flag while the old one stays stored
// under its own key.
std::string ReviewKey() { return kInAppReviewsPrefix + Engine::World::Current().app().version; }

// "ChineseTraditional" also contains "chinese"; it gives Traditional only because the longer word
// stands first in the table. A language with no match gives English.
Localize LanguageForDevice(std::string systemLanguage) {
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(systemLanguage.begin(), systemLanguage.end(), systemLanguage.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const auto& [word, language] : kDeviceLanguages)
        if (systemLanguage.find(word) != std::string::npos) return language;
    return Localize::English;
}

}  // namespace

std::string ZLUserDataController::GetNickName() {
    if (std::optional<std::string> stored = Prefs().FindString(kNickName)) return *stored;
    const int number = Engine::World::Current().cosmeticRandom().Range(kNickNumberMin, kNickNumberMax + 1);
    std::string nickName = "Player" + std::to_string(number);
    SetNickName(nickName);
    return nickName;
}

void ZLUserDataController::SetNickName(std::string_view nickName) { Prefs().SetString(kNickName, nickName); }

int ZLUserDataController::GetEquipedSkinID() { return Prefs().GetInt(kEquipedSkinId, kDefaultSkinId); }

void ZLUserDataController::SetEquipedSkinID(int skinId) { Prefs().SetInt(kEquipedSkinId, skinId); }

void ZLUserDataController::SetAcceptGDPRStatus(bool isAccept) {
    Prefs().SetInt(kAcceptGdprStatus, isAccept ? 1 : 0);
}

bool ZLUserDataController::GetAcceptGDPRStatus() { return Prefs().GetInt(kAcceptGdprStatus, 0) == 1; }

// The default answers for skins with nothing stored: index 9 reads as unlocked, 10 as locked until
// SetUnlockSkin stores 1.
bool ZLUserDataController::SkinUnlock(int skinIndex) {
    return Prefs().GetInt(SkinKey(skinIndex), skinIndex < kFirstLockedSkin ? 1 : 0) == 1;
}

void ZLUserDataController::SetUnlockSkin(int skinIndex) { Prefs().SetInt(SkinKey(skinIndex), 1); }

int ZLUserDataController::GetLocalCoin() { return Prefs().GetInt(kLocalCoin, 0); }

void ZLUserDataController::AddCoin(int addCoin) {
    Prefs().SetInt(kLocalCoin, ClampedSum(GetLocalCoin(), addCoin));
}

// Spending 50 from a balance of 30 stores 0. The amount is widened before it is negated, because
// the lowest int has no positive counterpart in 32 bits.
void ZLUserDataController::ExpendCoin(int expendCoin) {
    const int balance = GetLocalCoin();
    Prefs().SetInt(kLocalCoin, balance < expendCoin ? 0 : ClampedSum(balance, -std::int64_t{expendCoin}));
}

int ZLUserDataController::GetGameFinishCount() { return Prefs().GetInt(kGameFinishCount, 0); }

void ZLUserDataController::AddGameFinishCount() {
    Prefs().SetInt(kGameFinishCount, ClampedSum(GetGameFinishCount(), 1));
}

bool ZLUserDataController::HasInAppReviews() { return Prefs().GetInt(ReviewKey(), 0) == 1; }

void ZLUserDataController::SetInAppReviews() { Prefs().SetInt(ReviewKey(), 1); }

void ZLUserDataController::SetLocalLanguage(Localize language) {
    Prefs().SetInt(kLocalLanguage, static_cast<int>(language));
}

Localize ZLUserDataController::GetLocalLanguage() {
    // A value that names no language has no language file; it counts as no choice made yet.
    if (const int stored = Prefs().GetInt(kLocalLanguage, kNoLanguage); IsLocalize(stored))
        return static_cast<Localize>(stored);
    // Storing the derived language fixes it: a later change of the device language no longer
    // alters the answer.
    const Localize language = LanguageForDevice(Engine::World::Current().app().systemLanguage);
    SetLocalLanguage(language);
    return language;
}
