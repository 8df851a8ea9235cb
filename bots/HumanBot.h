// The mind of a human bot. In the order it weighs them, at each look:
//   - carrying the key: to the main gate, and use it there;
//   - a ghost seen or heard: light a held candle when it is within the blinding reach, raise a
//     held camera at it when in view and nothing stands between, else run away from it;
//   - the key seen lying (or on the map from daybreak): drop what it holds beside it and take it;
//   - empty hands: the nearest prop it has seen, a camera before a candle before a cross (one it
//     found no way to is left alone for a while);
//   - now and then: watch a surveillance console for a few seconds, or stand by a wind chime;
//   - far from its team: back to the nearest teammate on the map;
//   - otherwise the rooms it has not been in for the longest time.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "bots/BotExplorer.h"
#include "platform/core/Math.h"

struct BotTurn;
class BotMap;
class PropLogic;

class HumanBot {
public:
    static constexpr float FleeReach = 7.0f;       // a ghost seen nearer than this is run from
    static constexpr float HeardFleeReach = 2.5f;  // and one only heard
    static constexpr float CandleReach = 7.5f;   // a candle blinds ghosts within 8
    static constexpr float CameraReach = 12.0f;      // a ghost in view
    static constexpr float HeardCameraReach = 0.0f;  // one only heard: no picture
    static constexpr float CameraAim = 8.0f;     // degrees off the ghost at which it takes the picture
    static constexpr float TeamReach = 15.0f;    // farther from every teammate than this: back to one
    static constexpr float WatchTime = 4.0f;
    static constexpr float StandTime = 5.0f;     // at a wind chime
    static constexpr float KeyBerth = 3.0f;      // what it holds is dropped this far from the key
    static constexpr float LeaveAlone = 30.0f;   // seconds a prop it found no way to is not gone for

    explicit HumanBot(const BotMap& map) : explorer_(map) {}

    void Think(BotTurn& turn);

private:
    // Each of these acts and returns true when it is what the bot does now.
    bool Watch(BotTurn& t);
    bool CarryKey(BotTurn& t, const PropLogic* held);
    bool FaceGhost(BotTurn& t, const PropLogic* held);
    bool FetchProp(BotTurn& t, const PropLogic* held);
    bool Errand(BotTurn& t);
    bool JoinTeam(BotTurn& t);
    void Explore(BotTurn& t);
    void Take(BotTurn& t, const Engine::Vector3& where, const PropLogic* prop);

    BotExplorer explorer_;
    float useWait_ = 0.0f;        // seconds before the held prop is used again
    float pressWait_ = 0.0f;      // seconds before pick-up, drop or a console is pressed again
    std::optional<Engine::Vector3> flight_;  // where it runs to, kept a while
    float flightUntil_ = 0.0f;
    float nextErrand_ = 30.0f;    // round time of the next console watch or wind chime
    std::optional<Engine::Vector3> errand_;
    bool errandIsConsole_ = false;
    float errandUntil_ = 0.0f;    // while standing at it
    float watchUntil_ = 0.0f;
    float nextTeamLook_ = 0.0f;
    std::optional<Engine::Vector3> teamGoal_;
    // Props it found no way to, and the round time until which it leaves each alone.
    std::vector<std::pair<const PropLogic*, float>> leftAlone_;
};
