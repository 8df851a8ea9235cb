// The command line of zuzid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <spdlog/common.h>

#include "WindowOptions.h"
#include "profile/Localize.h"

// Players of the match a plain `zuzid` plays: the player and seven bots.
inline constexpr int kDefaultMatchPlayers = 8;

struct AppOptions {
    bool headless = false;
    std::uint64_t seed = 1;  // seed of the game's random generators
    int frames = 600;        // frames a --screenshot run steps (at 60 per second of game time)
    std::string dataDir;     // empty: $XDG_DATA_HOME/zuzid
    spdlog::level::level_enum logLevel = spdlog::level::info;
    // A headless match: players in the room (0: the player's path from the menu, with bots), its
    // length in game seconds at most, and where its timeline goes as JSON lines (empty: nowhere).
    int players = 0;
    bool bareScene = false;  // the match on a bare grid of spots instead of the building
    double seconds = 300.0;
    std::string events;
    std::string script;  // a built-in script every player of the match follows: "hunt" or "key"
    // Seats after the player's that bots play; -1: every one (none with a script). Given without
    // --players, the room the menu's path finds is the player and that many bots.
    int bots = -1;
    bool noBots = false;
    bool autoplay = false;  // a bot plays the player's seat too
    std::string botLevel = "normal";
    // Seeded matches played in a row (seeds seed, seed + 1, ...) with a summary table; 0: one match.
    int matches = 0;
    // "HOST:PORT" of a room server to play on (zuzid-server); empty: the room service in memory.
    std::string server;
    int serverAttempts = 5;       // failed attempts in a row to reach it before the run stops
    int serverTimeoutMs = 5000;   // how long one attempt waits for its answer
    // The debug aids on the player's screen: the button that forces a won result.
    bool debug = false;
    // The interface language of this run, one of the eleven names ("German"); empty: the profile's.
    std::string language;

    // The window (WindowOptions.h).
    WindowOptions window;
};

// Host and port of a "HOST:PORT" text; nothing when it is not one (port 1 to 65535).
std::optional<std::pair<std::string, std::uint16_t>> ParseServerAddress(const std::string& text);

// The seats of the run's room: --players; without it (the menu's path) the player and the --bots,
// or the default match.
int RoomPlayers(const AppOptions& options);

// The bots of a match of `players` seats, as the options ask.
int BotSeats(const AppOptions& options, int players);

// The language a --language name gives; nothing without one (the parser accepts only the eleven).
std::optional<Localize> RunLanguage(const AppOptions& options);

// Parses argv. Returns the exit code when the program must stop now (--help, --version, a bad
// argument); the message has then been printed.
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& options);
