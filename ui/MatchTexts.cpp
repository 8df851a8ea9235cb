/*
 * Turns counts, night states and prop kinds into display strings without keeping any state; an
 * empty optional tells the caller there is nothing to write.
 */
#include "ui/MatchTexts.h"

#include <cstdio>

#include "foundation/GameUtil.h"

std::string MatchTexts::PlayerCount(int players) {
    return std::to_string(players) + "/" + std::to_string(GameUtil::MaxPlayersPerRoom());
}

std::string MatchTexts::Survivors(int survivors) { return "Survival: " + std::to_string(survivors); }

std::string MatchTexts::Clock(int elapsed) {
    const int remaining = GameUtil::DaybreakTime - elapsed;
    if (remaining <= 0) return "Day  Break";
    // Even the largest int fits, as "35791394:07"; 125 seconds left give "02:05".
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", remaining / 60, remaining % 60);
    return text;
}

// Each notice lists the banner, then the humans' objective, then the ghosts'.
std::optional<MatchTexts::PhaseNotice> MatchTexts::Notice(ZuzidUrozState state) {
    switch (state) {
        case ZuzidUrozState::Gamestart: return PhaseNotice{"Dusk Falls", "Looking for props", "Waiting for dark"};
        case ZuzidUrozState::ReleaseGhost:
            return PhaseNotice{"Night Falls", "Hold on till dawn", "Eliminate all humans"};
        // The one notice without a banner: only the two objectives change.
        case ZuzidUrozState::ReleaseKey: return PhaseNotice{std::nullopt, "Find the key", "Key appeared"};
        case ZuzidUrozState::DayBreak:
            return PhaseNotice{"Dawn is coming", "Find the key, Open the door", "It's dawn and becomes weak"};
        case ZuzidUrozState::None: break;
    }
    return std::nullopt;
}

std::optional<std::string> MatchTexts::PropDescription(PropType kind) {
    switch (kind) {
        case PropType::Cross: return "Cross: resist a hurt";
        case PropType::Candle: return "Candle: Blind the surrounding ghosts";
        case PropType::Camera: return "Camera: Take picture of ghosts and make them return to the dark room";
        case PropType::Key: return "Key: open the door";
        default: return std::nullopt;
    }
}

// MatchWindowLayout::RegisterSprites builds resource paths and file names from these words,
// "ui/item_Cross.png" for one, so a changed spelling here must be matched by the picture files.
std::string MatchTexts::PropName(PropType kind) {
    switch (kind) {
        case PropType::Cross: return "Cross";
        case PropType::Candle: return "Candle";
        case PropType::Camera: return "Camera";
        case PropType::Key: return "Key";
        default: return {};
    }
}
