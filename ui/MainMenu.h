// Builds the main menu's interface into the current scene: a canvas for 1280x720 with the
// nickname, the match and settings buttons, the settings panel (nickname field, volume sliders on
// the mixer's groups, the close button) and the matching overlay. Every caption is a LabelLocal
// that fits its place. Object paths, for tests and tools:
//   MainCanvas/Menu/NickName, MainCanvas/Menu/MatchButton, MainCanvas/Menu/SettingsButton,
//   MainCanvas/SettingsPanel/NickInput, .../MasterSlider, .../EffectsSlider, .../CloseButton,
//   MainCanvas/MatchNode/MatchingPoint, MainCanvas/MatchNode/CancelButton
#pragma once

#include <memory>

namespace Engine {
class AudioMixer;
class World;
}  // namespace Engine

class MainUIController;

class MainMenu {
public:
    MainMenu() = delete;

    // The master slider sets the mixer's "Master" group, the effects slider its "GhostSound" group;
    // without a mixer the sliders move but set nothing.
    static MainUIController& Build(Engine::World& world, const std::shared_ptr<Engine::AudioMixer>& mixer);
};
