// Headless matches played one after another, seeds seed, seed + 1, ..., each read from its own
// timeline: who won (the humans by the key, the ghosts when no human is left), how it ended, how
// long its round ran, the blows that landed, deaths, captures, keys used and how many players hold
// a result. A match is stepped on past its end until every player holds one (at most a few seconds),
// so a result still on its way is counted. The table is printed as Markdown, with the totals.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "HeadlessMatch.h"

struct SeriesMatch {
    std::uint64_t seed = 0;
    std::string winner;  // "humans", "ghosts" or "none"
    std::string ending;
    int seconds = 0;     // counted seconds of the round at its last event
    int hits = 0;
    int deaths = 0;
    int captures = 0;
    int keys = 0;
    int players = 0;
    int results = 0;     // players holding a result at the end
};

class MatchSeries {
public:
    static constexpr float ResultWait = 5.0f;  // seconds a match is stepped past its end at most

    // One match of `desc`, as its timeline told it.
    static SeriesMatch Play(HeadlessMatchDesc desc);
    // `matches` matches from desc.seed on; each line as it ends, then the table and the totals.
    static std::vector<SeriesMatch> Run(const HeadlessMatchDesc& desc, int matches, std::ostream& out);
    static void PrintTable(const std::vector<SeriesMatch>& played, std::ostream& out);
};
