// The mind of a ghost bot: it waits where the match keeps it until the ghosts are released, then
// hunts the nearest human it sees or hears (footsteps, punches, the light of a candle), punches it
// when in reach and facing it, keeps out of a lit candle's reach, and searches the rooms it has not
// been in for a while when it knows of nobody. A capture sends it to the jail; it hunts again as
// soon as the match lets it out.
#pragma once

#include "bots/BotExplorer.h"

struct BotTurn;
class BotMap;

class GhostBot {
public:
    static constexpr float PunchReach = 1.3f;   // metres at which it swings
    static constexpr float PunchAim = 20.0f;    // degrees off the victim at which it still swings
    static constexpr float CandleBerth = 9.0f;  // a blinding candle reaches 8
    static constexpr float CandleFresh = 1.5f;  // seconds a seen flame counts as burning

    explicit GhostBot(const BotMap& map) : explorer_(map) {}

    void Think(BotTurn& turn);

private:
    bool KeepAwayFromCandle(BotTurn& turn);

    BotExplorer explorer_;
    float ignoreBefore_ = -1.0f;  // contacts older than this were looked for and not found
    float aimOffset_ = 0.0f;     // degrees, drawn for each swing
};
