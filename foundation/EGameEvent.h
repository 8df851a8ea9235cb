// The ids of the events that game code raises through the event center.
#pragma once

#include <cstdint>
#include <string>

namespace Quorvel::Client::Game::Common {

// Ids that no code raises any more keep their values.
enum class EGameEvent : std::int32_t {
    eGameEvent_RewardVideoSuccess = 0,
    eGameEvent_AdsWatchFail = 1,
    eGameEvent_AdsWatchFinishGetReward = 2,
    eGameEvent_OnCoinChange = 3,
    eGameEvent_UnlockNewItem = 4,
    eGameEvent_RefreshStoreItem = 5,
    eGameEvent_ChangeEquipItem = 6,
    eGameEvent_ReceiveNewChatMsg = 7,
    eGameEvent_ShowResult = 8,
    eGameEvent_ChooseSkinUIItem = 9,
    eGameEvent_UpdateSkinUIItem = 10,
    eGameEvent_ChangeLanguage = 11,
    eGameEvent_SetGhost = 12,
    eGameEvent_UpdatePropUI = 13,
    eGameEvent_UpdatePickBtnUI = 14,
    eGameEvent_UpdateDoorBtnUI = 15,
    eGameEvent_UpdateMonitorBtnUI = 16,
    eGameEvent_EnterDayBreak = 17,
};
static_assert(sizeof(EGameEvent) == 4);

// The enumeration name ("eGameEvent_SetGhost"); the plain number for a value without a name.
std::string ToString(EGameEvent id);

}  // namespace Quorvel::Client::Game::Common
