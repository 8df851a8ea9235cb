// The name plate over a character's head ("Prefabs/StatusBar"): the player's name and, for 5 s
// after that player chatted, the line as a bubble. It lives on the interface under the object
// "Hud" (it attaches itself once that exists) and each frame closes half the distance to the
// screen point 1.8 units above its character. A character behind the main camera shows neither.
// The role set-up hides the plates the local player may not see (every plate for a ghost, the
// plates outside the own team for a human); a hidden plate takes no bubbles. Bubbles come only
// from lines the room game manager accepted, whose sender the service stamped.
#pragma once

#include <string>

#include "characters/CharacterNamePlate.h"
#include "network/ChatMessageArgs.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Engine {
class AudioSource;
class Camera;
class Text;
class World;
}  // namespace Engine

class PlayerHud final : public Engine::Component, public Qor::Character::CharacterNamePlate {
public:
    static constexpr const char* HudRootName = "Hud";
    static constexpr const char* ClearMessage = "ClearMessage";
    static constexpr float MessageTime = 5.0f;

    explicit PlayerHud(Engine::GameObject& owner) : Component(owner) {}

    // Registers the plate's template at "Prefabs/StatusBar", in place of any there.
    static void RegisterTemplate(Engine::World& world);
    // The point lies in front of the camera or level with it.
    static bool IsInView(const Engine::Camera& camera, const Engine::Vector3& point);

    void StartInit(Qor::Character::Character& target, const std::string& playName, bool isMine) override;
    void ReceiveNewChatMsg(const Qor::Game::ChatMessageArgs& msg);

    Engine::Ref<Engine::Camera> mainCameraIn;
    Engine::Ref<Qor::Character::Character> characterLogic;
    Engine::Vector3 offset{0.0f, 1.8f, 0.0f};
    Engine::Ref<Engine::Text> textName;
    Engine::Ref<Engine::Text> textMessage;
    Engine::Ref<Engine::AudioSource> aduioSource;
    std::string message;
    std::string targetName;
    bool isMineHud = false;
    Engine::Ref<Engine::GameObject> hudRoot;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void MoveTowards(const Engine::Camera& camera, const Engine::Vector3& anchor);
    static void Show(Engine::Text* text, const std::string& value);
};
