/*
 * Builds the name plate template and drives each plate made from it. StartInit ties a plate to its
 * character, Update attaches it to the interface and then places it, and the chat event stores a
 * line that a timer clears. The fields targetName and message hold what should be shown, while the
 * labels may be blanked for a time, so the text comes back when the character is in view again.
 */
#include "ui/PlayerHud.h"

#include "characters/Character.h"
#include "foundation/EventCenter.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using Qor::Game::ChatMessageArgs;
using namespace Quorvel::Client::Game::Common;

namespace {

constexpr Engine::Vector2 kPlateSize{220.0f, 56.0f};

// Adding and removing both build their callback here, so both name the same object and method.
Callback<ChatMessageArgs> Listener(PlayerHud& hud) { return Callback<ChatMessageArgs>(hud, &PlayerHud::ReceiveNewChatMsg); }

// Stretches the line across the plate's width; its height is the font size plus 6. The name at
// size 16 covers 0 to 22, and the message at size 15 covers 26 to 47 of the plate's 56.
Engine::Text& Line(Engine::World& w, const char* name, Engine::RectTransform& plate, float y, int size) {
    Engine::RectTransform& rt = Engine::RectTransform::Create(w, name, &plate);
    rt.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rt.SetPivot({0.5f, 0.0f});
    rt.SetSizeDelta({0.0f, static_cast<float>(size) + 6.0f});
    rt.SetAnchoredPosition({0.0f, y});
    auto& text = rt.gameObject().AddComponent<Engine::Text>();
    text.SetFontSize(size);
    text.SetAlignment(Engine::TextAnchor::MiddleCenter);
    text.SetWrap(false);
    return text;
}

Engine::GameObject& BuildPlate(Engine::World& w) {
    Engine::RectTransform& plate = Engine::RectTransform::Create(w, "StatusBar");
    // Anchored to the parent's lower left corner, because MoveTowards computes positions measured
    // from there.
    plate.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    plate.SetPivot({0.5f, 0.0f});
    plate.SetSizeDelta(kPlateSize);
    auto& hud = plate.gameObject().AddComponent<PlayerHud>();
    hud.textName = &Line(w, "Name", plate, 0.0f, 16);
    hud.textMessage = &Line(w, "Message", plate, 26.0f, 15);
    return plate.gameObject();
}

}  // namespace

void PlayerHud::RegisterTemplate(Engine::World& world) {
    world.resources().Add("Prefabs/StatusBar", std::make_shared<Engine::Template>(BuildPlate));
}

bool PlayerHud::IsInView(const Engine::Camera& camera, const Engine::Vector3& point) {
    const Engine::Transform& eye = camera.transform();
    // Only the sign matters, so the offset needs no normalising.
    return glm::dot(eye.forward(), point - eye.position()) >= 0.0f;
}

void PlayerHud::Awake() {
    transform().SetLocalScale(Engine::Vector3(1.0f));
    EventCenter::AddListener(EGameEvent::eGameEvent_ReceiveNewChatMsg, Listener(*this));
}

void PlayerHud::OnDestroy() {
    EventCenter::RemoveListener(EGameEvent::eGameEvent_ReceiveNewChatMsg, Listener(*this));
    // The pending call captures this, so it must not outlive the plate.
    CancelInvoke(ClearMessage);
}

void PlayerHud::StartInit(Qor::Character::Character& target, const std::string& playName, bool isMine) {
    characterLogic = &target;
    mainCameraIn = Engine::Camera::main();
    isMineHud = isMine;
    targetName = isMine ? std::string() : playName;
    Show(textName.Get(), targetName);
}

void PlayerHud::Update() {
    if (!transform().parent()) {
        if (Engine::GameObject* root = world().Find(HudRootName)) {
            hudRoot = root;
            transform().SetParent(&root->transform(), false);
        }
        // Placement starts on the frame after attaching.
        return;
    }
    if (!mainCameraIn) mainCameraIn = Engine::Camera::main();
    const Qor::Character::Character* character = characterLogic.Get();
    const Engine::Camera* camera = mainCameraIn.Get();
    if (!character || !camera) return;
    const Engine::Vector3 anchor = character->transform().position() + offset;
    // Tests the character's own position, not the raised anchor; the local player's plate skips
    // the test.
    if (!isMineHud && !IsInView(*camera, character->transform().position())) {
        Show(textName.Get(), "");
        Show(textMessage.Get(), "");
        return;
    }
    Show(textName.Get(), targetName);
    Show(textMessage.Get(), message);
    MoveTowards(*camera, anchor);
}

void PlayerHud::MoveTowards(const Engine::Camera& camera, const Engine::Vector3& anchor) {
    const Engine::RectTransform* root = hudRoot ? &Engine::RectTransform::Of(*hudRoot) : nullptr;
    if (!root) return;
    const Engine::Vector3 viewport = camera.WorldToViewportPoint(anchor);
    const Engine::Vector2 size = root->size();
    const Engine::Vector3 goal{viewport.x * size.x, viewport.y * size.y, viewport.z};
    Engine::RectTransform& self = Engine::RectTransform::Of(gameObject());
    // With a root 1280 wide, viewport x 0.25 gives goal 320; a plate at 0 moves to 160, then 240.
    self.SetAnchoredPosition3D((self.anchoredPosition3D() + goal) * 0.5f);
}

void PlayerHud::ReceiveNewChatMsg(const ChatMessageArgs& msg) {
    const Qor::Character::Character* character = characterLogic.Get();
    if (msg.systemMsg || !gameObject().activeInHierarchy() || !character || isMineHud ||
        msg.playerId != character->ID())
        return;
    message = msg.msgInfo;
    // Drops the earlier timer so a new line gets its full time: lines at 0 s and 3 s clear at 8 s,
    // not 5 s.
    CancelInvoke(ClearMessage);
    Invoke(ClearMessage, MessageTime, [this] {
        message.clear();
        Show(textMessage.Get(), "");
    });
    if (aduioSource) aduioSource->Play();
}

void PlayerHud::Show(Engine::Text* text, const std::string& value) {
    // Update calls this every frame, so unchanged text is not set again.
    if (text && text->text() != value) text->SetText(value);
}
