// The mind of a ghost bot: it waits where the match keeps it until the ghosts are released, then
// hunts the nearest human it sees or hears (footsteps, punches, the light of a candle), punches it
// when in reach and facing it, keeps out of a lit candle's reach, and searches the rooms it has not
// been in for a while when it knows of nobody. Once the key is out, some ghosts (drawn once each)
// keep watch by the main gate instead, where the key has to go. A capture sends it to the jail; it
// hunts again as soon as the match lets it out.
#pragma once

#include <optional>

#include "bots/BotExplorer.h"
#include "platform/core/Math.h"

struct BotTurn;
class BotMap;

class GhostBot {
public:
    static constexpr float PunchReach = 1.3f;   // metres at which it swings
    static constexpr float PunchAim = 20.0f;    // degrees off the victim at which it still swings
    static constexpr float CandleBerth = 9.0f;  // a blinding candle reaches 8
    static constexpr float CandleFresh = 1.5f;  // seconds a seen flame counts as burning
    static constexpr float GuardShare = 0.5f;   // of the ghosts, keeping watch by the gate
    static constexpr float GuardReach = 5.0f;   // metres from the gate it walks about in

    explicit GhostBot(const BotMap& map) : explorer_(map) {}

    void Think(BotTurn& turn);

private:
    bool KeepAwayFromCandle(BotTurn& turn);
    bool GuardTheGate(BotTurn& turn);

    BotExplorer explorer_;
    float ignoreBefore_ = -1.0f;  // contacts older than this were looked for and not found
    float aimOffset_ = 0.0f;     // degrees, drawn for each swing
    std::optional<bool> guard_;  // drawn when the key comes out
    std::optional<Engine::Vector3> post_;
};
