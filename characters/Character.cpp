/*
 * Runs a player's character on each client: the owner's copy is driven by controls and soul, while
 * the other copies are made passive and take their state from the network stream. State changes go
 * through SetCharacterState, which sets the animator and, on death, the layer. Props, doors and
 * consoles in reach are held as links that the add and clear calls set, and the use calls act on
 * whatever the link holds at that moment. The user interface learns of these changes through
 * broadcast events. Awake has to run first, as it makes the processors that the other methods use.
 */
#include "characters/Character.h"

#include <algorithm>

#include "characters/AnimatorProcessor.h"
#include "characters/CharacterAudio.h"
#include "characters/CharacterCalls.h"
#include "characters/CharacterLayers.h"
#include "characters/CharacterNamePlate.h"
#include "characters/CharacterSoul.h"
#include "characters/CharacterWindow.h"
#include "characters/ControlProcessor.h"
#include "characters/GhostSoul.h"
#include "characters/HumanSoul.h"
#include "characters/InputProcessor.h"
#include "characters/JoystickInput.h"
#include "characters/StatusProcessor.h"
#include "foundation/EventCenter.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/kits/movement/CameraRigController.h"
#include "platform/kits/movement/Mover.h"
#include "platform/kits/movement/TurnTowardCamera.h"
#include "platform/kits/movement/Walker.h"
#include "platform/kits/minimap/MiniMap.h"
#include "platform/kits/minimap/MiniMapItem.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/Player.h"
#include "platform/net/SerializeStream.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"

namespace Qor::Character {

using Quorvel::Client::Game::Common::EGameEvent;
using Quorvel::Client::Game::Common::EventCenter;

namespace {

// Kept per world and holding plain pointers it does not own: Awake adds a character and OnDestroy
// has to take it out, or Find and Local would follow a dead pointer.
struct CharacterRegistry {
    std::vector<Character*> characters;
};

// The model placed for a name that is not one of HumanSoul::RandomModel.
constexpr const char* kFallbackModel = "User_Name";
constexpr std::uint32_t kGhostLayerBit = 0x1000;  // layer 12
constexpr float kDeadIconSize = 18.0f;
constexpr float kGhostIconTime = 3.0f;
constexpr const char* kHideGhostMapItem = "HideGhostMapItem";

bool IsHumanModel(const std::string& name) {
    const auto& models = HumanSoul::RandomModel;
    return std::find(models.begin(), models.end(), name) != models.end();
}

// Guards the cast of a received number. It relies on None being the lowest state, Fallen the
// highest and no gaps between them, so a state added after Fallen would be refused until this
// range is widened.
bool IsStateValue(std::int32_t value) {
    return value >= static_cast<std::int32_t>(CharacterState::None) &&
           value <= static_cast<std::int32_t>(CharacterState::Fallen);
}

}  // namespace

Character::Character(Engine::GameObject& owner) : Component(owner) {}

Character::~Character() = default;

// ---- registry -------------------------------------------------------------------------------------

std::vector<Character*>& Character::Characters() {
    return Engine::World::Current().Local<CharacterRegistry>().characters;
}

Character* Character::Find(std::int32_t id) {
    // IDs are the owners' actor numbers, set in OnNetworkInstantiate. A character refused in Awake
    // is not in the list and so is not found here.
    for (Character* c : Characters())
        if (c->ID() == id) return c;
    return nullptr;
}

Character* Character::Local() {
    for (Character* c : Characters())
        if (c->IsMine()) return c;
    return nullptr;
}

// ---- properties -----------------------------------------------------------------------------------

void Character::SetCharacterState(CharacterState state) {
    // A repeated state stops here, so the animator flags and the death effect are set once per
    // change, although the stream may deliver the same state again and again.
    if (state == _characterState) return;
    _characterState = state;
    switch (state) {
        case CharacterState::Idle: animatorProcessor->Idle(); break;
        case CharacterState::Move: animatorProcessor->Move(); break;
        case CharacterState::Jump: animatorProcessor->Jump(); break;
        case CharacterState::Dead:
            animatorProcessor->Dead();
            DeadEffect(true);
            break;
        case CharacterState::Fallen: animatorProcessor->Fall(); break;
        case CharacterState::None: break;
    }
}

float Character::MoveSpeed() const { return controller ? controller->movementSpeed : 0.0f; }

void Character::SetMoveSpeed(float speed) {
    if (controller)
        controller->movementSpeed = speed;
    else
        world().log().Error("character " + std::to_string(_ID) + " has no walking controller");
}

void Character::ChangeActiveState(bool active) {
    if (auto* input = GetComponent<JoystickInput>()) input->SetEnabled(active);
}

void Character::OnWalkerMoveInput(bool moving) { inputProcessor->SetIsMove(moving); }

void Character::OnWalkerJumpStarted() { inputProcessor->SetIsJump(true); }

void Character::OnWalkerLanded() { inputProcessor->SetIsJump(false); }

std::string Character::NickName() const {
    const Net::Player* owner = networkView ? networkView->Owner() : nullptr;
    return owner ? owner->nickName() : std::string();
}

Engine::Animator* Character::animator() {
    // An animator already marked for destruction can still be reached through the link, so it is
    // looked up again as well as when the link is empty.
    if (!_animator || _animator->destroyRequested())
        _animator = gameObject().GetComponentInChildren<Engine::Animator>();
    return _animator.Get();
}

void Character::SetAnimator(Engine::Animator* animator) { _animator = animator; }

bool Character::IsMine() const { return networkView && networkView->IsMine(); }

std::int32_t Character::OwnerActor() const { return networkView ? networkView->ownerActorNr() : 0; }

bool Character::IsDead() const {
    // Either source is enough: the state, or the input processor's own flag. The null test covers
    // calls made before Awake has created the processor.
    return _characterState == CharacterState::Dead || (inputProcessor && inputProcessor->IsDead());
}

bool Character::IsHuman() const { return Soul && Soul->isHuman(); }

// ---- set-up ---------------------------------------------------------------------------------------

void Character::Awake() {
    // The processors come before the check for a second character, so that even a refused one,
    // which lives on until its removal, has them when Update or a state change reaches it.
    inputProcessor = std::make_unique<InputProcessor>(*this);
    controlProcessor = std::make_unique<ControlProcessor>(*this);
    animatorProcessor = std::make_unique<AnimatorProcessor>(*this);
    statusProcessor = GetComponent<StatusProcessor>();
    if (statusProcessor) statusProcessor->character = this;

    networkView = GetComponent<Net::NetworkView>();
    controller = GetComponent<Engine::Walker>();
    // Has to come before the character joins the registry, or it would find itself there and be
    // refused. A refused character gets no remote calls, soul or name plate, which is why Update
    // tests Soul.
    if (RefuseSecondOfPlayer()) return;
    if (networkView) {
        networkView->Register(CharacterCalls::AnimatorTrigger, *this, &Character::AnimatorTrigger);
        networkView->Register(CharacterCalls::LoadModel, *this, &Character::RPC_LoadModel);
    }

    Characters().push_back(this);
    _animator = gameObject().GetComponentInChildren<Engine::Animator>();

    // The soul starts as a human one for every character, on the owner's client and on the others.
    Soul = std::make_unique<HumanSoul>(*this);
    Soul->Setup();

    Audios = GetComponent<CharacterAudio>();
    MakeNamePlate();

    // The owner's own copy becomes the centre of the minimap and hides its name plate; it returns
    // before the set-up that would switch off its controls and camera.
    if (IsMine()) {
        if (Engine::MiniMap* map = Engine::MiniMap::Find(world(), 0); map && ModelRoot)
            map->SetTarget(ModelRoot.Get());
        if (Hud) Hud->SetActive(false);
        return;
    }
    SetUpRemoteCopy();
}

bool Character::RefuseSecondOfPlayer() {
    const std::int32_t owner = OwnerActor();
    const auto& list = Characters();
    const auto first = std::find_if(list.begin(), list.end(), [owner](const Character* c) {
        return c->OwnerActor() == owner;
    });
    // Owner 0 stands for no network owner, so such characters are exempt and several may exist.
    // With actor 3 already in the list, another character of actor 3 is refused.
    if (owner == 0 || first == list.end()) return false;
    world().log().Warning("character of actor " + std::to_string(owner) +
                          " refused: the player has one already");
    // Taken down in the next frame, when its creation is over: by its owner for every client.
    Invoke("RemoveSecondCharacter", 0.0f, [this] {
        if (IsMine())
            world().Local<Net::NetworkClient>().Destroy(gameObject());
        else
            world().Destroy(gameObject());
    });
    return true;
}

void Character::MakeNamePlate() {
    Engine::GameObject* plate = world().Instantiate("Prefabs/StatusBar");
    if (!plate) return;
    Hud = plate;
    if (auto* namePlate = plate->GetComponent<CharacterNamePlate>())
        namePlate->StartInit(*this, NickName(), IsMine());
}

void Character::SetUpRemoteCopy() {
    // Leaves nothing on this client that could drive the copy: physics cannot push it, its mover
    // and walker are off, and its camera and audio listener do not compete with those of the local
    // player.
    if (auto* body = GetComponent<Engine::Rigidbody>())
        body->constraints = Engine::RigidbodyConstraints::FreezeAll;
    if (auto* listener = gameObject().GetComponentInChildren<Engine::AudioListener>())
        listener->SetEnabled(false);
    if (auto* mover = GetComponent<Engine::Mover>()) mover->SetEnabled(false);
    if (controller) controller->SetEnabled(false);
    if (auto* turn = gameObject().GetComponentInChildren<Engine::TurnTowardCamera>()) turn->SetEnabled(false);
    if (CameraRoot) CameraRoot->SetActive(false);
}

// The ID is the actor number of the owner, so it is the same on every client and can be handed to
// Find.
void Character::OnNetworkInstantiate(const Net::MessageInfo&) { _ID = OwnerActor(); }

// ---- per frame and lifetime -------------------------------------------------------------------------

void Character::Update() {
    // Copies skip both steps: their state comes in through OnSerializeView, and running the
    // controls here would let this client's input act on another player's character.
    if (!IsMine()) return;
    controlProcessor->Update();
    if (Soul) Soul->Update(world().time().deltaTime);
}

void Character::OnDisable() {
    // The plate was instantiated as an object of its own in MakeNamePlate, so it is destroyed here
    // by hand.
    if (Hud) world().Destroy(*Hud);
}

void Character::OnDestroy() {
    // Uses the list of the character's own world and not that of the current one, which may be
    // another by then. For a refused character, which was never added, the erase removes nothing.
    auto& list = world().Local<CharacterRegistry>().characters;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// ---- serialization --------------------------------------------------------------------------------

void Character::OnSerializeView(Net::SerializeStream& stream, const Net::MessageInfo&) {
    if (stream.IsWriting()) {
        // The state is all that is sent, as one 32-bit integer; the reading side below has to take
        // the same type in the same order.
        stream.SendNext(static_cast<std::int32_t>(_characterState));
        return;
    }
    std::int32_t value = 0;
    if (!stream.ReceiveNext(value)) return;
    if (!IsStateValue(value)) {
        // Logged once per character, since a sender with a bad value may repeat it with each
        // update. The last good state stays in force.
        if (!badStateLogged_) {
            world().log().Warning("character " + std::to_string(_ID) + ": ignoring state " +
                                  std::to_string(value));
            badStateLogged_ = true;
        }
        return;
    }
    // Goes through the setter and not straight to the field, so a copy shows the same animation
    // and death layer as its owner.
    SetCharacterState(static_cast<CharacterState>(value));
}

// ---- remote calls ---------------------------------------------------------------------------------

// The senders were checked before these run (CharacterCalls.h).
void Character::AnimatorTrigger(const std::string& Name) {
    if (Engine::Animator* a = animator()) a->SetTrigger(Name);
}

void Character::RPC_LoadModel(const std::string& Name) {
    // A ghost has replaced its human model for good; the name still picks the hurt sound.
    if (ModelReplace && !ModelReplace->destroyRequested()) PlaceModel(Name);
    // Stored even when no model was placed, because the name is needed for more than the model.
    skinName = Name;
}

void Character::PlaceModel(const std::string& name) {
    Engine::Animator* a = animator();
    // Fetched before the new model is attached, so this is the animator already in place. It is
    // off while the model changes below it and comes back on afterwards, also when no model could
    // be made.
    if (a) {
        a->SetEnabled(false);
        a->gameObject().SetActive(false);
    }
    // ModelReplace is followed without a test; RPC_LoadModel checks it before calling.
    Engine::Transform* parent = &ModelReplace->transform();
    // The name arrives over the network, so only names in the model list become part of a path;
    // others get the fallback. A listed name whose prefab is missing ends at the fallback too, two
    // lines on.
    const std::string path = "Prefabs/" + std::string(IsHumanModel(name) ? name : kFallbackModel);
    Engine::GameObject* model = world().resources().Contains(path) ? world().Instantiate(path) : nullptr;
    if (!model) model = world().Instantiate(std::string("Prefabs/") + kFallbackModel);
    if (model) {
        model->transform().SetParent(parent, false);
        model->transform().SetLocalPosition(Engine::Vector3(0.0f));
        model->transform().SetLocalRotation(Engine::kIdentityRotation);
    }
    if (a) {
        a->SetEnabled(true);
        a->gameObject().SetActive(true);
    }
}

// ---- the local player's actions and reach -----------------------------------------------------------

void Character::PickProp() {
    // Only asks the prop in reach. The character counts as holding it once PickUp below has set
    // nowPropLogic.
    if (CharacterProp* prop = pickProp.Get()) prop->PickUp();
}

void Character::PickUp(CharacterProp& prop) {
    nowPropLogic = ComponentLink<CharacterProp>::Of(&prop);
    if (CharacterHand* hand = Hand.Get()) hand->AddNewProp(prop.Kind(), IsMine());
    // On other clients the hand shows the prop, but the display and the Hold flag are left to the
    // owner's copy.
    if (!IsMine()) return;
    EventCenter::Broadcast(EGameEvent::eGameEvent_UpdatePropUI, prop.Kind());
    animatorProcessor->SetHold(true);
}

void Character::MineDropProp() {
    // Tells the prop and clears the owner's display, but leaves the link alone: DropProp is what
    // empties the hands.
    if (CharacterProp* prop = nowPropLogic.Get()) prop->OnDrop();
    if (IsMine()) EventCenter::Broadcast(EGameEvent::eGameEvent_UpdatePropUI, PropType::None);
}

void Character::DropProp() {
    if (!nowPropLogic) return;
    // The prop has to be moved before the link is reset, as the link is the way to reach it. It
    // ends up exactly where the character stands.
    nowPropLogic.component()->transform().SetPosition(transform().position());
    nowPropLogic.Reset();
    if (CharacterHand* hand = Hand.Get()) hand->ClearHandProp();
    animatorProcessor->SetHold(false);
}

void Character::UseProp() {
    CharacterProp* prop = nowPropLogic.Get();
    if (!prop) return;
    prop->OnUse();
    if (!IsMine()) return;
    // Read again because OnUse may have taken the prop out of the hands. With Durable left at 1
    // the display stays; at 0, or with the link empty, it is cleared.
    CharacterProp* after = nowPropLogic.Get();
    if (!after || after->Durable() <= 0)
        EventCenter::Broadcast(EGameEvent::eGameEvent_UpdatePropUI, PropType::None);
}

void Character::OnUseDoor() {
    if (CharacterDoor* door = doorLogic.Get()) door->OnUseDoor();
}

void Character::UseMonitor() {
    if (CharacterConsole* console = monitorTrigger.Get()) console->UseCamera();
}

void Character::AddPickPool(CharacterProp& prop) {
    // There is room for one prop, so a later one replaces an earlier one. That is why, among props
    // lying close together, the one offered need not be the one wanted.
    pickProp = ComponentLink<CharacterProp>::Of(&prop);
    EventCenter::Broadcast(EGameEvent::eGameEvent_UpdatePickBtnUI, true);
}

void Character::ClearPickPool() {
    pickProp.Reset();
    EventCenter::Broadcast(EGameEvent::eGameEvent_UpdatePickBtnUI, false);
}

void Character::AddTriggerDoor(CharacterDoor& door) {
    doorLogic = ComponentLink<CharacterDoor>::Of(&door);
    EventCenter::Broadcast(EGameEvent::eGameEvent_UpdateDoorBtnUI, true);
}

void Character::ClearTriggerDoor() {
    doorLogic.Reset();
    EventCenter::Broadcast(EGameEvent::eGameEvent_UpdateDoorBtnUI, false);
}

void Character::AddMonitorTrigger(CharacterConsole& console) {
    monitorTrigger = ComponentLink<CharacterConsole>::Of(&console);
    EventCenter::Broadcast(EGameEvent::eGameEvent_UpdateMonitorBtnUI, true);
}

void Character::ClearMonitorTrigger() {
    monitorTrigger.Reset();
    // The link goes at once, but the button stays visible while the window is watching.
    const CharacterWindow* window = world().FindObjectOfType<CharacterWindow>(true);
    if (!window || !window->isWatching())
        EventCenter::Broadcast(EGameEvent::eGameEvent_UpdateMonitorBtnUI, false);
}

// ---- minimap icons ---------------------------------------------------------------------------------

void Character::ShowTeamMapItem() {
    if (!humanMapItem) return;
    // Show is meant for an item already enabled; a disabled one is brought up by enabling it.
    if (humanMapItem->enabled())
        humanMapItem->Show();
    else
        humanMapItem->SetEnabled(true);
}

void Character::HideHumanMapItem() {
    if (humanMapItem && humanMapItem->enabled()) humanMapItem->Hide();
}

void Character::ShowHumanDeadMapItem() {
    if (!humanMapItem) return;
    if (humanMapItem->enabled()) {
        humanMapItem->SetIconSize(kDeadIconSize);
        humanMapItem->ShowDead();
        return;
    }
    // Colour, icon and size are set while the item is still disabled, so it is already the death
    // icon when it appears.
    humanMapItem->SetIconColor(Engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    humanMapItem->SetIcon(humanMapItem->deathIcon());
    humanMapItem->SetIconSize(kDeadIconSize);
    humanMapItem->SetEnabled(true);
}

void Character::ShowGhostMapItem(bool isAutoHide) {
    // Drops the timer of an earlier call. Shown at 0 s and again at 2 s, the icon goes at 5 s and
    // not at 3 s, and one shown without auto-hide is not taken away by an old timer.
    CancelInvoke(kHideGhostMapItem);
    if (ghostMapItem) {
        if (ghostMapItem->enabled()) {
            ghostMapItem->ShowAreaCircle();
            ghostMapItem->Show();
        } else {
            ghostMapItem->SetEnabled(true);
        }
    }
    if (isAutoHide) Invoke(kHideGhostMapItem, kGhostIconTime, [this] { HideGhostMapItem(); });
}

void Character::HideGhostMapItem() {
    if (!ghostMapItem || !ghostMapItem->enabled()) return;
    ghostMapItem->HideAreaCircle();
    ghostMapItem->Hide();
}

// ---- death and rebirth ----------------------------------------------------------------------------

void Character::ShowDeadGhostAttack() {
    // Clears one bit and keeps the rest, so a mask of 0xFFFF becomes 0xEFFF and this camera no
    // longer draws layer 12.
    if (characterCamera) characterCamera->SetCullingMask(characterCamera->cullingMask() & ~kGhostLayerBit);
    if (!ModelRoot) return;
    Engine::GameObject* ghost = world().Instantiate("Prefabs/Ghost_Fake(_4)");
    if (!ghost) return;
    Engine::Transform& t = ghost->transform();
    t.SetParent(&ModelRoot->transform(), false);
    // Placed 1.4 in front of the model and turned by 180 degrees to face it; the camera keeps its
    // yaw and has its other angle set to 0, so that it looks level.
    t.SetLocalEulerAngles(Engine::Vector3(0.0f, 180.0f, 0.0f));
    t.SetLocalPosition(Engine::Vector3(0.0f, 0.0f, 1.4f));
    if (cameraController) cameraController->SetRotationAngles(0.0f, cameraController->yaw());
    if (auto* ghostAnimator = ghost->GetComponentInChildren<Engine::Animator>()) {
        ghostAnimator->SetBool("Move", true);
        ghostAnimator->SetTrigger("Punch");
    }
    if (auto clip = world().resources().Load<Engine::AudioClip>("Sounds/GhostMonitorTrigger"))
        Engine::AudioSource::PlayClipAtPoint(clip, t.position());
    auto& tweens = world().Local<Engine::TweenManager>();
    // The callbacks run later, when the ghost may already be gone, so they hold a Ref and test it
    // instead of keeping a plain pointer.
    const Engine::Ref<Engine::GameObject> copy(ghost);
    tweens.MoveLocal(t, Engine::Vector3(0.0f, -0.17f, 0.64f),
                     {.duration = 0.2f, .onComplete = [copy, &tweens] {
                          if (!copy) return;
                          // Serves as a pause: x is already 0 and hardly moves for 1.3 s. With the
                          // 0.2 s lunge from 1.4 to 0.64 before it, the ghost is destroyed about
                          // 1.5 s after the start.
                          tweens.MoveLocalX(copy->transform(), 0.00001f,
                                            {.duration = 1.3f, .onComplete = [copy] {
                                                 if (copy) copy->world().Destroy(*copy);
                                             }});
                      }});
}

// Moves the object to another layer, which ReBorn turns back to Player.
void Character::DeadEffect(bool) { CharacterLayers::Move(gameObject(), "PlayerIgnore"); }

void Character::ReBorn() {
    // Undoes the visible side of death. The state is not changed here, so IsDead can stay true
    // until SetCharacterState and the input processor say otherwise.
    for (const auto& effect : deadEffect)
        if (effect) effect->SetActive(false);
    if (SkinRoot) SkinRoot->SetActive(true);
    CharacterLayers::Move(gameObject(), "Player");
}

}  // namespace Qor::Character
