/*
 * Compares what is on screen with the look before and reports a screen once it has stayed the same
 * for two looks. Look finds the panels again when the scene changes, picks the first visible one
 * and gathers the texts drawn in it.
 */
#include "ScreenWatch.h"

#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQuery.h"

namespace {

// Climbs the parents from the component's own object, so a text on the panel itself counts too.
bool IsBelow(const Engine::Component& component, const Engine::GameObject& ancestor) {
    for (const Engine::Transform* t = &component.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

}  // namespace

const std::vector<std::string>& ScreenWatch::Panels() {
    static const std::vector<std::string> panels = {
        "GhostModeWindow/ResultNode",       "GhostModeWindow/DisconnectWindow", "GhostModeWindow/DiedWindow",
        "GhostModeWindow/Game/ConfirmBack", "MainCanvas/MatchNode",             "MainCanvas/SettingsPanel"};
    return panels;
}

std::optional<TimelineEvent> ScreenWatch::Look(Engine::World& world, std::int64_t frame) {
    if (world.activeScene() != now_.scene) {
        const Engine::UiQuery ui(world);
        panels_.clear();
        // A panel the scene lacks still takes a place, so that index i matches Panels()[i].
        for (const std::string& path : Panels()) panels_.emplace_back(ui.Find(path));
    }
    seen_ = now_;
    now_ = {world.activeScene(), {}};
    const Engine::GameObject* panel = nullptr;
    // A panel that is active but faded to alpha 0 does not count as in front.
    for (std::size_t i = 0; i < panels_.size() && !panel; ++i)
        if (const Engine::GameObject* p = panels_[i].Get();
            p && p->activeInHierarchy() && Engine::CanvasGroup::AlphaAt(*p) > 0.0f) {
            now_.panel = Panels()[i];
            panel = p;
        }
    // A panel that opens at frame 10 differs from the last look, is reported at 11 and is silent
    // from 12 on.
    if (seen_ != now_ || reported_ == now_) return std::nullopt;
    reported_ = now_;

    nlohmann::ordered_json texts = nlohmann::ordered_json::array();
    for (const Engine::Text* text : world.FindObjectsOfType<Engine::Text>())
        if (text->IsDrawn() && text->drawnColor().a > 0.0f && !text->text().empty() &&
            (!panel || IsBelow(*text, *panel)))
            texts.push_back(text->text());
    nlohmann::ordered_json values{{"scene", now_.scene}};
    if (panel) values["panel"] = panel->name();
    values["texts"] = std::move(texts);
    return TimelineEvent{.frame = frame, .kind = "screen", .values = std::move(values)};
}
