// The networked player character. Every player owns one; it exists as a copy on every client. The
// owner's copy (the local character) reads the controls, chooses the state and applies the status
// rules; the other copies follow it through the serialization pass and remote calls.
//
// The character is the hub of its small parts (input flags, control, animation, status, sound, role)
// and of the local player's reach: the prop, door and console within reach and the prop in the hand.
// It also drives its minimap icons and plays the local death scene.
//
// Remote calls received (declared with their sender rules in CharacterCalls.h):
//   CharacterCalls::AnimatorTrigger  sets the animator trigger
//   CharacterCalls::LoadModel        "User_Man", "User_Fat" and "User_Girl" are placed, any other
//                                    name gets the fallback model "User_Name"
// Serialization: the owner writes its state as a 32-bit integer; a copy ignores a value outside 0..5.
// The parts this character uses from other folders (props, doors, consoles, the hand, fists, the name
// plate, the match window) are reached through the Character* interfaces of this folder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/CharacterConsole.h"
#include "characters/CharacterDoor.h"
#include "characters/CharacterHand.h"
#include "characters/CharacterProp.h"
#include "characters/ComponentLink.h"
#include "foundation/CharacterState.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/kits/movement/WalkerListener.h"
#include "platform/net/InstantiateCallback.h"
#include "platform/net/ViewObserver.h"

namespace Engine {
class Animator;
class Camera;
class CameraRigController;
class MiniMapItem;
class Walker;
}  // namespace Engine

namespace Net {
class NetworkView;
}

namespace Qor::Character {

class AnimatorProcessor;
class CharacterAudio;
class CharacterSoul;
class ControlProcessor;
class InputProcessor;
class StatusProcessor;

class Character final : public Engine::Component,
                        public Net::ViewObserver,
                        public Net::InstantiateCallback,
                        public Engine::WalkerListener {
public:
    explicit Character(Engine::GameObject& owner);
    ~Character() override;

    // ---- registry
    // Every live character of the current world, in set-up order.
    static std::vector<Character*>& Characters();
    // The first character with this ID, or null.
    static Character* Find(std::int32_t id);
    // The local player's own character, or null.
    static Character* Local();
    // The same, but null at once when no character passes `holds`: a look at the characters'
    // own fields costs far less than finding the local one, for a question that needs both.
    template <class Holds>
    static Character* LocalIfAnyHolds(Holds holds) {
        const std::vector<Character*>& all = Characters();
        if (std::none_of(all.begin(), all.end(), [&](const Character* c) { return holds(*c); })) return nullptr;
        return Local();
    }

    // ---- properties
    CharacterState characterState() const { return _characterState; }
    // A new value drives the animator; Dead also moves the character out of the players' layer.
    void SetCharacterState(CharacterState state);
    // The walking controller's speed, units per second.
    float MoveSpeed() const;
    void SetMoveSpeed(float speed);
    // The owning player's nickname as the service reports it; empty once the player is gone.
    std::string NickName() const;
    std::int32_t ID() const { return _ID; }
    // The stored animator, or else the first one among the active children.
    Engine::Animator* animator();
    void SetAnimator(Engine::Animator* animator);
    // The networked object exists and is controlled by the local player.
    bool IsMine() const;
    // The owner's actor number as the service knows it (also before ID is written).
    std::int32_t OwnerActor() const;
    // Dead for the match rules: in the state Dead, or its dead flag set by the death call.
    bool IsDead() const;
    bool IsHuman() const;

    // ---- the local player's actions and reach
    void PickProp();
    void PickUp(CharacterProp& prop);
    void MineDropProp();
    void DropProp();
    void UseProp();
    void OnUseDoor();
    void UseMonitor();
    void AddPickPool(CharacterProp& prop);
    void ClearPickPool();
    void AddTriggerDoor(CharacterDoor& door);
    void ClearTriggerDoor();
    void AddMonitorTrigger(CharacterConsole& console);
    void ClearMonitorTrigger();
    // Switches the movement input on or off (while a surveillance camera is watched).
    void ChangeActiveState(bool active);

    // ---- minimap icons (an item is shown the first time by enabling it)
    void ShowTeamMapItem();
    void HideHumanMapItem();
    void ShowHumanDeadMapItem();
    // Shows the ghost's icon with its circle; isAutoHide hides it again 3 s after the last showing.
    void ShowGhostMapItem(bool isAutoHide);
    void HideGhostMapItem();

    // ---- death and rebirth
    void ShowDeadGhostAttack();
    void DeadEffect(bool unused);
    void ReBorn();

    // A camera held by this character was used now (every client notes it when the use arrives).
    void NoteCameraUse();
    bool UsedCameraWithin(float seconds) const;

    // ---- remote calls
    void AnimatorTrigger(const std::string& Name);
    void RPC_LoadModel(const std::string& Name);

    // ---- networking callbacks and lifecycle
    void OnSerializeView(Net::SerializeStream& stream, const Net::MessageInfo& info) override;
    void OnNetworkInstantiate(const Net::MessageInfo& info) override;
    // The walking controller's reports become the input flags.
    void OnWalkerMoveInput(bool moving) override;
    void OnWalkerJumpStarted() override;
    void OnWalkerLanded() override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- parts made by the set-up
    std::unique_ptr<InputProcessor> inputProcessor;
    std::unique_ptr<ControlProcessor> controlProcessor;
    std::unique_ptr<AnimatorProcessor> animatorProcessor;
    Engine::Ref<StatusProcessor> statusProcessor;
    Engine::Ref<Net::NetworkView> networkView;
    Engine::Ref<CharacterAudio> Audios;
    Engine::Ref<Engine::Walker> controller;
    // The role; replaced by the division into teams.
    std::unique_ptr<CharacterSoul> Soul;
    ComponentLink<CharacterHand> Hand;
    Engine::Ref<Engine::GameObject> Hud;  // the name plate object

    // ---- set in the template
    Engine::Ref<Engine::GameObject> SkinRoot;
    Engine::Ref<Engine::Camera> characterCamera;
    Engine::Ref<Engine::GameObject> CameraRoot;
    Engine::Ref<Engine::CameraRigController> cameraController;
    Engine::Ref<Engine::MiniMapItem> humanMapItem;  // teammates and dead humans; starts disabled
    Engine::Ref<Engine::MiniMapItem> ghostMapItem;  // ghosts, with an area circle; starts disabled
    Engine::Ref<Engine::GameObject> ModelRoot;
    Engine::Ref<Engine::GameObject> ModelReplace;
    std::vector<Engine::Ref<Engine::GameObject>> deadEffect;
    std::vector<Engine::Ref<Engine::GameObject>> gameEffect;

    // ---- the local player's reach
    ComponentLink<CharacterProp> nowPropLogic;
    ComponentLink<CharacterProp> pickProp;
    ComponentLink<CharacterDoor> doorLogic;
    ComponentLink<CharacterConsole> monitorTrigger;

    std::string skinName = "User_Man";
    // The ghost role's set-up (model swap, owner's view) ran for this character; it runs only once.
    bool hasGhostSetup = false;

private:
    // One character per player: a second one of the same owner stays out of the registry, takes
    // no role and no calls, and is removed in the next frame (true).
    bool RefuseSecondOfPlayer();
    void SetUpRemoteCopy();
    void MakeNamePlate();
    void PlaceModel(const std::string& name);

    CharacterState _characterState = CharacterState::None;
    std::int32_t _ID = 0;
    Engine::Ref<Engine::Animator> _animator;
    bool badStateLogged_ = false;
    float cameraUsedAt_ = -1.0f;  // world time of the last camera use; negative: never
};

}  // namespace Qor::Character
