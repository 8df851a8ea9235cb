#include "ui/MatchTexts.h"

#include <cstdio>

#include "foundation/GameUtil.h"
#include "profile/LanguageSetting.h"

namespace {

std::string Text(const char* key) { return LanguageSetting::GetString(key); }

// The key's text with "{0}", "{1}"... replaced by the values, in any order the language puts them.
std::string Format(const char* key, std::initializer_list<std::string> values) {
    std::string text = Text(key);
    int index = 0;
    for (const std::string& value : values) {
        const std::string mark = "{" + std::to_string(index++) + "}";
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

}  // namespace

std::string MatchTexts::PlayerCount(int players) {
    return Format("Match_PlayerCount", {std::to_string(players), std::to_string(GameUtil::MaxPlayersPerRoom())});
}

std::string MatchTexts::Survivors(int survivors) { return Format("Match_Survivors", {std::to_string(survivors)}); }

std::string MatchTexts::Clock(int elapsed) {
    const int remaining = GameUtil::DaybreakTime - elapsed;
    if (remaining <= 0) return Text("Match_Daybreak");
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", remaining / 60, remaining % 60);
    return text;
}

std::optional<MatchTexts::PhaseNotice> MatchTexts::Notice(ZuzidUrozState state) {
    switch (state) {
        case ZuzidUrozState::Gamestart:
            return PhaseNotice{Text("Match_DuskBanner"), Text("Match_DuskHuman"), Text("Match_DuskGhost")};
        case ZuzidUrozState::ReleaseGhost:
            return PhaseNotice{Text("Match_NightBanner"), Text("Match_NightHuman"), Text("Match_NightGhost")};
        case ZuzidUrozState::ReleaseKey: return PhaseNotice{std::nullopt, Text("Match_KeyHuman"), Text("Match_KeyGhost")};
        case ZuzidUrozState::DayBreak:
            return PhaseNotice{Text("Match_DawnBanner"), Text("Match_DawnHuman"), Text("Match_DawnGhost")};
        case ZuzidUrozState::None: break;
    }
    return std::nullopt;
}

std::optional<std::string> MatchTexts::PropDescription(PropType kind) {
    switch (kind) {
        case PropType::Cross: return Text("Prop_Cross");
        case PropType::Candle: return Text("Prop_Candle");
        case PropType::Camera: return Text("Prop_Camera");
        case PropType::Key: return Text("Prop_Key");
        default: return std::nullopt;
    }
}

std::string MatchTexts::PropName(PropType kind) {
    switch (kind) {
        case PropType::Cross: return "Cross";
        case PropType::Candle: return "Candle";
        case PropType::Camera: return "Camera";
        case PropType::Key: return "Key";
        default: return {};
    }
}
