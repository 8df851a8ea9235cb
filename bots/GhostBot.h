// The mind of a ghost bot: it waits where the match keeps it until the ghosts are released, then
// hunts the nearest human it sees or hears (footsteps, punches, the light of a candle), punches it
// when in reach and facing it, keeps out of a lit candle's reach, and searches the rooms it has not
// been in for a while when it knows of nobody. Once the key is out, one ghost in two (the first,
// third, ... of the division's ghosts: a lone ghost too, never all of several) keeps watch by the
// key where it saw it lying, or else by the main gate where it has to go, and chases no one far
// from it; the others go on hunting. The human seen with the key in hand is the one hunted first,
// and one seen with a camera is kept away from, as is everyone while a blow has made it visible,
// unless pressed against it. A capture sends it to the jail (the building's has no way out); it
// hunts again as soon as the match lets it out.
#pragma once

#include <optional>

#include "bots/BotExplorer.h"
#include "bots/BotSenses.h"
#include "platform/core/Math.h"

struct BotTurn;
class BotMap;

class GhostBot {
public:
    static constexpr float PunchReach = 1.3f;   // metres at which it swings
    static constexpr float PunchAim = 20.0f;    // degrees off the victim at which it still swings
    static constexpr float CandleBerth = 9.0f;  // a blinding candle reaches 8
    static constexpr float CandleFresh = 1.5f;  // seconds a seen flame counts as burning
    static constexpr float GuardReach = 2.5f;   // metres from the gate it walks about in
    static constexpr float GuardLeash = 10.0f;  // metres from the gate a guard chases someone
    static constexpr float KeyWorth = 20.0f;    // metres nearer the one seen with the key counts
    static constexpr float CameraBerth = 13.0f;  // a human seen with a camera is kept this far from
    static constexpr float Cornered = 0.9f;      // metres: two bodies (0.35 m each) touching, near enough

    explicit GhostBot(const BotMap& map) : explorer_(map) {}

    void Think(BotTurn& turn);

private:
    // Whom to hunt and whom to keep away from, of what it knows now.
    struct Sighting {
        std::optional<BotSenses::Contact> victim;
        std::optional<BotSenses::Contact> threat;  // a camera, or anyone while it is visible
    };
    Sighting Choose(BotTurn& turn);
    void Hunt(BotTurn& turn, const BotSenses::Contact& victim);
    bool KeepAwayFromCandle(BotTurn& turn);
    bool GuardTheGate(BotTurn& turn);
    bool Guarding(BotTurn& turn);
    // Its place in the division's list of ghosts makes it one of the guards.
    static bool OnWatch(const BotTurn& turn);
    // What a guard keeps watch over: the key where it saw it lying, else the main gate.
    std::optional<Engine::Vector3> Watched(BotTurn& turn);
    // The contact is in sight with the key in its hand.
    static bool CarriesKey(const BotSenses::Contact& contact);
    // The contact is in sight with a camera in its hand.
    static bool Armed(const BotSenses::Contact& contact);
    void StepAside(BotTurn& turn, const Engine::Vector3& from);

    BotExplorer explorer_;
    float ignoreBefore_ = -1.0f;  // contacts older than this were looked for and not found
    float aimOffset_ = 0.0f;     // degrees, drawn for each swing
    std::optional<bool> guard_;  // settled when the key comes out
    std::optional<Engine::Vector3> post_;
};
