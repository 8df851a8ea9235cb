/*
 * Plays matches one after another with successive seeds and sums them up in a table. Play fills
 * one SeriesMatch from the timeline events its match reports, Run collects these and prints a line
 * for each, and PrintTable adds the totals. The matches run strictly in turn and share one
 * navigation cache.
 */
#include "MatchSeries.h"

#include <ostream>
#include <set>

#include "navigation/NavigationCache.h"

namespace {

std::string Ending(MatchEnd end, const SeriesMatch& m) {
    // The order matters: a used key names the ending even when the ghosts are the winners.
    if (m.keys > 0) return "the key at the gate";
    if (m.winner == "ghosts") return "no human left";
    return MatchEndName(end);
}

}  // namespace

SeriesMatch MatchSeries::Play(HeadlessMatchDesc desc) {
    SeriesMatch m;
    m.seed = desc.seed;
    // Sets, so an actor reported twice still counts once.
    std::set<std::int64_t> players;
    std::set<std::int64_t> results;
    std::set<std::int64_t> ghosts;
    bool ghostWins = false, humanWins = false;
    desc.stepAfterEnd = true;
    HeadlessMatch match(desc, [&](const TimelineEvent& e) {
        // Each timed event overwrites the last, so the round's length is the time of the latest
        // one.
        if (e.second) m.seconds = *e.second;
        if (e.kind == "join") players.insert(e.values["actor"].get<std::int64_t>());
        if (e.kind == "division")
            for (const auto& id : e.values["ghosts"]) ghosts.insert(id.get<std::int64_t>());
        if (e.kind == "result") {
            const std::int64_t actor = e.values["actor"].get<std::int64_t>();
            results.insert(actor);
            // Sides come from the division event, which has to arrive before the results: a winner
            // not yet listed as a ghost counts as human.
            if (e.values["win"].get<bool>()) (ghosts.count(actor) ? ghostWins : humanWins) = true;
        }
        m.hits += e.kind == "hit";
        m.deaths += e.kind == "death";
        m.captures += e.kind == "capture";
        m.keys += e.kind == "gate";
    });
    MatchEnd end = MatchEnd::Running;
    while (end == MatchEnd::Running) end = match.Step();
    const int extra = static_cast<int>(ResultWait / HeadlessMatch::kFrameTime);
    // Late results may still come in after the end, which is why stepAfterEnd is set above. What
    // these steps return is dropped, so the first reason for the end stands.
    for (int f = 0; f < extra && !match.EveryPlayerHasAResult(); ++f) match.Step();
    m.players = static_cast<int>(players.size());
    m.results = static_cast<int>(results.size());
    m.winner = humanWins ? "humans" : ghostWins ? "ghosts" : "none";
    // Reads the winner and the keys, so it comes after both are final.
    m.ending = Ending(end, m);
    return m;
}

std::vector<SeriesMatch> MatchSeries::Run(const HeadlessMatchDesc& desc, int matches, std::ostream& out) {
    std::vector<SeriesMatch> played;
    HeadlessMatchDesc shared = desc;
    if (!shared.navigation) shared.navigation = std::make_shared<NavigationCache>();
    for (int i = 0; i < matches; ++i) {
        HeadlessMatchDesc one = shared;
        // From seed 7, three matches get 7, 8 and 9, so one of them can be played again alone by
        // its seed.
        one.seed = desc.seed + static_cast<std::uint64_t>(i);
        played.push_back(Play(one));
        const SeriesMatch& m = played.back();
        out << "match " << i + 1 << "/" << matches << " seed " << m.seed << ": " << m.winner << " (" << m.ending
            << ") after " << m.seconds << " s\n"
            << std::flush;
    }
    PrintTable(played, out);
    return played;
}

void MatchSeries::PrintTable(const std::vector<SeriesMatch>& played, std::ostream& out) {
    out << "\n| seed | winner | how it ended | round s | hits | deaths | captures | keys used | results |\n"
        << "|---|---|---|---|---|---|---|---|---|\n";
    int humans = 0, ghosts = 0, none = 0, complete = 0;
    long long seconds = 0;
    for (const SeriesMatch& m : played) {
        out << "| " << m.seed << " | " << m.winner << " | " << m.ending << " | " << m.seconds << " | " << m.hits
            << " | " << m.deaths << " | " << m.captures << " | " << m.keys << " | " << m.results << "/" << m.players
            << " |\n";
        humans += m.winner == "humans";
        ghosts += m.winner == "ghosts";
        none += m.winner == "none";
        // A match nobody joined, 0/0, does not count as complete.
        complete += m.results == m.players && m.players > 0;
        seconds += m.seconds;
    }
    // The average is a whole-number division: 100 s and 125 s give 112. An empty series prints 0
    // instead of dividing by zero.
    const auto count = static_cast<long long>(played.size());
    out << "\nmatches: " << count << "; humans won " << humans << ", ghosts won " << ghosts << ", no winner " << none
        << "; every player with a result in " << complete << "; average round "
        << (count > 0 ? seconds / count : 0) << " s\n";
}
