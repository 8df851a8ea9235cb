/*
 * Turns an event id into text, for log lines and exception messages, through a table of names
 * indexed by the id's number.
 */
#include "foundation/EGameEvent.h"

#include <array>
#include <string_view>

namespace Quorvel::Client::Game::Common {

namespace {
// The order must follow the enumerators' values. The size check below compares only the number of
// slots, so it cannot notice two swapped names.
constexpr std::array<std::string_view, 18> kNames = {
    "eGameEvent_RewardVideoSuccess", "eGameEvent_AdsWatchFail",       "eGameEvent_AdsWatchFinishGetReward",
    "eGameEvent_OnCoinChange",       "eGameEvent_UnlockNewItem",      "eGameEvent_RefreshStoreItem",
    "eGameEvent_ChangeEquipItem",    "eGameEvent_ReceiveNewChatMsg",  "eGameEvent_ShowResult",
    "eGameEvent_ChooseSkinUIItem",   "eGameEvent_UpdateSkinUIItem",   "eGameEvent_ChangeLanguage",
    "eGameEvent_SetGhost",           "eGameEvent_UpdatePropUI",       "eGameEvent_UpdatePickBtnUI",
    "eGameEvent_UpdateDoorBtnUI",    "eGameEvent_UpdateMonitorBtnUI", "eGameEvent_EnterDayBreak",
};
// Indexed by value: one name for every id up to the last.
static_assert(kNames.size() == static_cast<std::size_t>(EGameEvent::eGameEvent_EnterDayBreak) + 1);
}  // namespace

std::string ToString(EGameEvent id) {
    const auto value = static_cast<std::int32_t>(id);
    // A number outside the table falls back to its digits: 12 gives "eGameEvent_SetGhost", 18
    // gives "18".
    if (value >= 0 && static_cast<std::size_t>(value) < kNames.size()) return std::string(kNames[value]);
    return std::to_string(value);
}

}  // namespace Quorvel::Client::Game::Common
