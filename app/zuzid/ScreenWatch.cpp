#include "ScreenWatch.h"

#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQuery.h"

namespace {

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
    const Engine::UiQuery ui(world);
    Screen now{world.activeScene(), {}};
    for (const std::string& path : Panels())
        if (ui.IsShown(path)) {
            now.panel = path;
            break;
        }
    const bool held = seen_ == now;
    seen_ = now;
    if (!held || reported_ == now) return std::nullopt;
    reported_ = now;

    const Engine::GameObject* panel = now.panel.empty() ? nullptr : ui.Find(now.panel);
    nlohmann::ordered_json texts = nlohmann::ordered_json::array();
    for (const Engine::Text* text : world.FindObjectsOfType<Engine::Text>())
        if (text->IsDrawn() && text->drawnColor().a > 0.0f && !text->text().empty() &&
            (!panel || IsBelow(*text, *panel)))
            texts.push_back(text->text());
    nlohmann::ordered_json values{{"scene", now.scene}};
    if (panel) values["panel"] = panel->name();
    values["texts"] = std::move(texts);
    return TimelineEvent{.frame = frame, .kind = "screen", .values = std::move(values)};
}
