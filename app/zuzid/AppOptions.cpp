/*
 * Turns the command line into an AppOptions and answers the questions that depend on several
 * options at once. ParseAppOptions binds each option to a field, lets CLI11 check the values one
 * by one, and then has CheckSeats judge the combinations. RoomPlayers, BotSeats and RunLanguage
 * read the finished options afterwards. They rely on values that cannot be typed, such as 0
 * players or -1 bots, to mean "not given".
 */
#include "AppOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/os/CommandLineChecks.h"
#include "profile/Localize.h"

// Splits at the last colon, so a host may contain colons itself: "::1:7777" gives host "::1" and
// port 7777. An empty host or an empty port is refused.
std::optional<std::pair<std::string, std::uint16_t>> ParseServerAddress(const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    const std::string portText = text.substr(colon + 1);
    // Digits only and at most five of them, so stoi below sees no sign or space and at most 99999;
    // it can neither throw nor overflow.
    if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int port = std::stoi(portText);
    // Catches what five digits still allow, such as 70000, and port 0.
    if (port < 1 || port > 65535) return std::nullopt;
    return std::pair{text.substr(0, colon), static_cast<std::uint16_t>(port)};
}

// An explicit --players wins. Otherwise --bots 3 makes a room of 4, and with neither, or with
// --no-bots, the default of 8 applies.
int RoomPlayers(const AppOptions& options) {
    if (options.players > 0) return options.players;
    return options.bots >= 0 && !options.noBots ? options.bots + 1 : kDefaultMatchPlayers;
}

// A script plays every seat itself, so it leaves none to bots. Without --bots all seats but the
// player's are filled: 7 of 8, and 0 when the player is alone.
int BotSeats(const AppOptions& options, int players) {
    if (options.noBots || !options.script.empty()) return 0;
    return options.bots >= 0 ? options.bots : std::max(players - 1, 0);
}

// Walks the enum from 0 until IsLocalize says no, which needs its values to be contiguous. The
// name must match exactly, case included.
std::optional<Localize> RunLanguage(const AppOptions& options) {
    for (int value = 0; IsLocalize(value); ++value)
        if (LocalizeName(static_cast<Localize>(value)) == options.language) return static_cast<Localize>(value);
    return std::nullopt;
}

// The checks across options; an error message, or empty.
static std::string CheckSeats(AppOptions& options) {
    // --no-bots with --bots 0 passes, as both ask for the same thing.
    if (options.noBots && options.bots > 0) return "--no-bots and --bots ask for different rooms";
    if (!options.script.empty() && (options.bots > 0 || options.autoplay))
        return "--script already plays every seat: it goes with neither --bots nor --autoplay";
    // With --players 4, three bots fit and a fourth is refused. Without --players there is nothing
    // to exceed, since the room then grows with the bots.
    if (options.players > 0 && options.bots > options.players - 1)
        return "--bots " + std::to_string(options.bots) + " leaves no seat for the player: at most " +
               std::to_string(options.players - 1) + " with --players " + std::to_string(options.players);
    if (options.matches > 0 && !options.server.empty()) return "--matches plays in memory only, not on a --server";
    // The one place where this check changes the options: a series without --players gets its size
    // here, 6 for --bots 5 and otherwise 15, so RoomPlayers never falls back to its default of 8
    // for it.
    if (options.matches > 0 && options.players == 0) options.players = options.bots >= 0 ? options.bots + 1 : 15;
    return {};
}

// The options hold references to the fields of `options`, which keep their defaults unless the
// argument is given. Registration must therefore be complete before parse runs. On a failed parse
// some fields may already have been written.
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& options) {
    CLI::App cli{"ZuzidUroz: an online multiplayer horror game", "zuzid"};
    cli.set_version_flag("--version", std::string("zuzid ") + ZZ_VERSION);
    cli.add_flag("--headless", options.headless, "Run without a window");
    cli.add_option("--seed", options.seed, "Seed of the game's random generators")
        ->check(Engine::WholeNumberIn(0, std::numeric_limits<std::uint64_t>::max()))
        ->capture_default_str();
    cli.add_option("--frames", options.frames, "Frames a --screenshot run steps, at 60 per second of game time")
        ->check(Engine::WholeNumberIn(0, 100'000'000))
        ->capture_default_str();
    cli.add_option("--data-dir", options.dataDir,
                   "Folder of the profile store (default $XDG_DATA_HOME/zuzid)")
        ->check(Engine::NotEmpty());
    // The range starts at 1, so the default 0 can only mean that the option is absent.
    cli.add_option("--players", options.players,
                   "Players of a headless match (1 to 15): the room service and "
                   "that many client worlds in this process, the first one yours")
        ->check(Engine::WholeNumberIn(1, 15));
    cli.add_option("--seconds", options.seconds, "Game seconds after which a headless match stops")
        ->check(Engine::FiniteNumberIn(0.0, 100'000.0))
        ->capture_default_str();
    cli.add_flag("--bare-scene", options.bareScene,
                 "Play a headless match on a bare grid of spots, not in the building");
    cli.add_option("--events", options.events, "File that receives the match timeline as JSON lines")
        ->check(Engine::NotEmpty());
    cli.add_option("--script", options.script,
                   "Players of a headless match follow a built-in script: hunt (cameras against punching "
                   "ghosts) or key (the humans carry the key to the main gate)")
        ->check(CLI::IsMember({"hunt", "key"}));
    // A CLI11 check returns an empty string to accept and the error text to refuse. Using
    // ParseServerAddress here means that an accepted text will parse again later.
    cli.add_option("--server", options.server,
                   "Room server to play on, as HOST:PORT (zuzid-server); the match then runs in real time")
        ->check([](const std::string& text) -> std::string {
            return ParseServerAddress(text) ? std::string() : "--server must be HOST:PORT, not " + text;
        });
    cli.add_option("--server-attempts", options.serverAttempts,
                   "Failed attempts in a row to reach the --server after which the run stops")
        ->check(Engine::WholeNumberIn(1, 1000))
        ->capture_default_str();
    cli.add_option("--server-timeout-ms", options.serverTimeoutMs,
                   "How long each attempt to reach the --server waits for an answer")
        ->check(Engine::WholeNumberIn(100, 60'000))
        ->capture_default_str();
    std::vector<std::string> languages;
    std::string languageList;
    // The same walk as in RunLanguage, so each name the parser accepts is one that RunLanguage
    // finds.
    for (int value = 0; IsLocalize(value); ++value) {
        languages.emplace_back(LocalizeName(static_cast<Localize>(value)));
        // The comma goes before every name but the first, which leaves none at the end of the help
        // text.
        languageList += (value == 0 ? "" : ", ") + languages.back();
    }
    cli.add_option("--language", options.language,
                   "Interface language of this run (the stored one is kept): " + languageList)
        ->check(CLI::IsMember(languages));
    const std::map<std::string, spdlog::level::level_enum> levels{
        {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug}, {"info", spdlog::level::info},
        {"warn", spdlog::level::warn},   {"error", spdlog::level::err},   {"off", spdlog::level::off}};
    // The transformer replaces the typed name with its enum value before it is stored, ignoring
    // case: "WARN" gives level::warn.
    cli.add_option("--log-level", options.logLevel, "Log level: trace, debug, info, warn, error, off")
        ->transform(CLI::CheckedTransformer(levels, CLI::ignore_case));
    // 0 is a real answer here, a room without bots, and differs from the default -1, which fills
    // every other seat.
    cli.add_option("--bots", options.bots,
                   "Seats of the room that bots play, beside the player (default: every other seat; "
                   "without --players the room is the player and these bots)")
        ->check(Engine::WholeNumberIn(0, 14));
    cli.add_flag("--no-bots", options.noBots, "No bots: the player waits for other people");
    cli.add_flag("--autoplay", options.autoplay, "A bot plays the player's seat too (its profile kept in memory)");
    cli.add_option("--bot-level", options.botLevel, "How well the bots play: easy, normal or hard")
        ->check(CLI::IsMember({"easy", "normal", "hard"}))
        ->capture_default_str();
    cli.add_option("--matches", options.matches,
                   "Plays this many headless matches in a row, seeds --seed, --seed + 1, ..., and prints "
                   "a summary table (15 players unless --players says otherwise)")
        ->check(Engine::WholeNumberIn(1, 10'000));
    cli.add_flag("--debug", options.debug,
                 "Debug aids on the player's screen: a button that shows the result panel of a won match");
    // Adds the window's options to the same parser; it has to happen before parse, or they would
    // be rejected as unknown.
    AddWindowOptions(cli, options.window);
    try {
        cli.parse(argc, argv);
        // The combinations can be judged only once all values are in. Throwing a ValidationError,
        // which is a ParseError, sends them through the same catch as CLI11's own errors.
        if (const std::string error = CheckSeats(options); !error.empty()) throw CLI::ValidationError(error);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive here as exceptions too; exit prints the right text and
        // returns 0 for them and a nonzero code for errors.
        return cli.exit(e);
    }
    // No exit code means that the program goes on with the filled options.
    return std::nullopt;
}
