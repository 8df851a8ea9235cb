// The texts the match window writes at run time, in English in every language (only the fixed
// captions placed in the scenes are translated): the counts, the night clock, the banner and the two
// objectives of each night sub-phase, and the description of each prop.
#pragma once

#include <optional>
#include <string>

#include "foundation/PropType.h"
#include "foundation/ZuzidUrozState.h"

class MatchTexts {
public:
    struct PhaseNotice {
        std::optional<std::string> banner;  // none: the banner is left as it is
        std::string human;
        std::string ghost;
    };

    // "4/15": players in the room over the room's maximum.
    static std::string PlayerCount(int players);
    // "Survival: 3".
    static std::string Survivors(int survivors);
    // The time left until daybreak after `elapsed` counted seconds of the round: "03:30" .. "00:01",
    // then "Day  Break".
    static std::string Clock(int elapsed);
    // None for a sub-phase without a notice (None and unknown values).
    static std::optional<PhaseNotice> Notice(ZuzidUrozState state);
    // None for a kind without a description.
    static std::optional<std::string> PropDescription(PropType kind);
    // The kind's name as the picture paths spell it ("Cross"); empty for other kinds.
    static std::string PropName(PropType kind);
};
