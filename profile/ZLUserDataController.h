// The player's local profile: nickname, skins, coins, finished matches, consent and review flags,
// interface language. Nothing is cached: every call reads or writes the current world's key-value
// store, so a read always agrees with the last write.
#pragma once

#include <string>
#include <string_view>

#include "profile/Localize.h"

// The number of skins in the catalogue.
inline constexpr int MAX_SKIN_COUNT = 25;

class ZLUserDataController {
public:
    // The stored nickname, even an empty one. On first use (or when the key holds a number, which is
    // no nickname) "Player<1..999>" is drawn from the world's cosmetic random stream, stored and
    // returned.
    static std::string GetNickName();
    static void SetNickName(std::string_view nickName);

    static int GetEquipedSkinID();
    static void SetEquipedSkinID(int skinId);

    static void SetAcceptGDPRStatus(bool isAccept);
    static bool GetAcceptGDPRStatus();

    // Skins below index 10 are unlocked from the start.
    static bool SkinUnlock(int skinIndex);
    static void SetUnlockSkin(int skinIndex);

    // Sums are taken in 64 bits and held to the 32-bit range, so a balance never wraps around.
    static int GetLocalCoin();
    static void AddCoin(int addCoin);
    // Spending more than the balance leaves 0.
    static void ExpendCoin(int expendCoin);

    static int GetGameFinishCount();
    static void AddGameFinishCount();

    // Per application version: false again after an update.
    static bool HasInAppReviews();
    static void SetInAppReviews();

    static void SetLocalLanguage(Localize language);
    // The stored language; when none (or a value that names no language) is stored, the one derived
    // from the device language, which is stored from then on.
    static Localize GetLocalLanguage();
};
