// A surveillance console: the zone where a human stands to watch a camera. The monitor button
// (through the character's console slot) opens the console's camera; the attack button steps to the
// next one, wrapping from the last to 1; the console remembers the camera shown last, and its screen
// in the building shows that camera's picture.
//
// A ghost inside the watched camera's area scares the watcher: the scare sound at the camera, a
// fake ghost sliding through the picture for 1 s, then the watch ends and the watcher faints. The
// console then rests for 10 to 30 s (drawn from the rules stream) from the start of the scare.
// Only the local client sees any of it. A camera number outside the manager's cameras is refused
// when the scene starts (one error line) and the console stays inert; the watcher's death ends the
// watch, and leaving the zone clears the slot whatever the role.
#pragma once

#include "characters/CharacterConsole.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Qor::Character {
class Character;
}

class ConsoleWindow;

class MonitorTrigger final : public Engine::Component, public Qor::Character::CharacterConsole {
public:
    static constexpr const char* ScareSound = "Sounds/GhostMonitorTrigger";
    static constexpr const char* FakeGhost = "Prefabs/Ghost_Fake(_4)";
    static constexpr float ScareTime = 1.0f;
    static constexpr float MinRest = 10.0f;
    static constexpr float MaxRest = 30.0f;

    explicit MonitorTrigger(Engine::GameObject& owner) : Component(owner) {}

    void UseCamera() override;
    void ChangeCamera() override;
    void CloseCamera() override;
    void ShowGhost();
    // The local player watches at this console.
    bool Watching() const;

    int monitorIndex = 1;
    bool HasGhost = false;
    float ghostShowCd = 0.0f;
    float nextShowWait = 0.0f;
    bool inert() const { return inert_; }
    // Scares started at this console.
    int scares() const { return scares_; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    static Qor::Character::Character* LocalCharacterOf(Engine::Collider& other);
    bool InSlotOf(const Qor::Character::Character& character) const;
    ConsoleWindow* Window() const;
    // The console's screen (a CameraScreen below it, if any) shows the camera it remembers.
    void ShowOnScreen();
    void EndScare(Engine::Ref<Engine::GameObject> fake);

    bool inert_ = true;  // until Start finds its camera
    int scares_ = 0;
};
