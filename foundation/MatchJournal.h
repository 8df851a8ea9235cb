// What happened in a match, as the client where it happened saw it: a pick-up on the picker's
// client, a hit and a faint on the victim's (whose client judges the blow). Game code writes an entry where the
// thing is decided; a reader (the headless match's timeline) switches the journal on and takes the
// entries of every client each frame. Switched off (the default), writing keeps nothing.
//
//   MatchJournal::Write("pickup", {{"actor", id}, {"prop", "Camera"}});
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class MatchJournal {
public:
    using Value = std::variant<std::int32_t, bool, std::string>;
    using Values = std::vector<std::pair<std::string, Value>>;
    struct Entry {
        std::string kind;
        Values values;
    };

    // The journal of the current world.
    static MatchJournal& Current();
    // Adds an entry to the current world's journal when it is switched on.
    static void Write(std::string kind, Values values);

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    // The entries written since the last call, in order.
    std::vector<Entry> Take();

private:
    bool enabled_ = false;
    std::vector<Entry> entries_;
};
