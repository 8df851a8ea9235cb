/*
 * Fills a world's resources with factories rather than finished objects: each template holds a
 * lambda that builds its object tree from simple meshes in the world it is given. Sounds are
 * registered first, because the builders fetch their clips by path from that world's resources
 * while they run. The character is put together in a fixed order, camera rig, then model root,
 * then fists and hand, since later steps read pointers that earlier ones stored on the Character.
 * Animator controllers and part materials live as long as the process and are shared between
 * worlds, while objects, components and the mixer belong to one world.
 */
#include "content/CharacterTemplates.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "characters/CameraStickInput.h"
#include "characters/Character.h"
#include "characters/CharacterAudio.h"
#include "characters/GhostSound.h"
#include "characters/JoystickInput.h"
#include "characters/ModelHeading.h"
#include "characters/SkinTransparentControl.h"
#include "characters/StatusProcessor.h"
#include "content/GameLayers.h"
#include "content/RoomScene.h"
#include "content/SoundClips.h"
#include "match/MapMarks.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/kits/minimap/MiniMapItem.h"
#include "platform/kits/movement/CameraRigController.h"
#include "platform/kits/movement/Mover.h"
#include "platform/kits/movement/SmoothFollow.h"
#include "platform/kits/movement/TurnTowardCamera.h"
#include "platform/kits/movement/Walker.h"
#include "platform/kits/touch/InputCodes.h"
#include "platform/net/NetworkTransform.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Sprite.h"
#include "world/HandProp.h"
#include "world/IronFist.h"
#include "world/IsInView.h"

// Sections: sounds; animator controllers; model parts; human models; ghost models; the character.

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector3;
using Engine::World;
using Qor::Character::Character;
using Qor::Character::CharacterAudio;
using Qor::Character::SkinTransparentControl;

// Shared by the camera rig, its follow offset and the hand cameras, so the own hands are seen from
// the same point as the world. Changing the height in one of those places alone would shift the
// hands against the view.
constexpr float kEyeHeight = 1.6f;
constexpr Vector3 kFollowOffset{0.0f, kEyeHeight, 0.0f};

// ---- sounds ---------------------------------------------------------------------------------------

CharacterAudio::Clip Sound(World& w, const char* path) { return w.resources().Load<Engine::AudioClip>(path); }

// The clips must be in the resources before a template is run, since Sound looks them up by path
// at build time. The mixer is made anew on each call, unlike the controllers and materials, so
// worlds do not share one.
void RegisterSounds(World& w) {
    SoundClips::Register(w);
    auto mixer = Engine::AudioMixer::Create("InGameMixer");
    mixer->AddGroup("GhostSound");
    w.resources().Add(CharacterTemplates::kMixer, mixer);
}

// ---- animator controllers -------------------------------------------------------------------------

std::shared_ptr<const Engine::AnimatorController> MakeController(const char* name) {
    using Engine::AnimatorParameterType;
    using Engine::ConditionMode;
    Engine::AnimatorControllerDesc d;
    d.name = name;
    for (const char* flag : {"Move", "Jump", "Dead", "Hold", "Fallen"})
        d.parameters.push_back({flag, AnimatorParameterType::Bool});
    for (const char* trigger : {"Punch", "BePunch"})
        d.parameters.push_back({trigger, AnimatorParameterType::Trigger});
    // The number is the state's length and the flag tells whether it loops. Idle and Move leave
    // the flag at its default; the other five pass false because they show a single action or a
    // fall, not a cycle.
    d.states = {{"Idle", 1.0f},          {"Move", 0.8f},          {"Jump", 0.6f, false},
                {"Dead", 1.2f, false},   {"Fallen", 0.5f, false}, {"Punch", 0.4f, false},
                {"BePunch", 0.4f, false}};
    // Fallen, Punch and BePunch also demand that Dead is unset, so a blow landing on a dead
    // character cannot pull it out of the death pose. When Jump clears while Move is set, both
    // rows out of Jump hold; the narrower one, to Move, is listed ahead of the plain one to Idle.
    d.transitions = {
        {"", "Dead", {{"Dead", ConditionMode::If}}},
        {"", "Fallen", {{"Fallen", ConditionMode::If}, {"Dead", ConditionMode::IfNot}}},
        {"", "Punch", {{"Punch", ConditionMode::If}, {"Dead", ConditionMode::IfNot}}},
        {"", "BePunch", {{"BePunch", ConditionMode::If}, {"Dead", ConditionMode::IfNot}}},
        {"Fallen", "Idle", {{"Fallen", ConditionMode::IfNot}}},
        {"Punch", "Idle", {}, 1.0f},
        {"BePunch", "Idle", {}, 1.0f},
        {"Idle", "Move", {{"Move", ConditionMode::If}}},
        {"Idle", "Jump", {{"Jump", ConditionMode::If}}},
        {"Move", "Jump", {{"Jump", ConditionMode::If}}},
        {"Move", "Idle", {{"Move", ConditionMode::IfNot}}},
        {"Jump", "Move", {{"Jump", ConditionMode::IfNot}, {"Move", ConditionMode::If}}},
        {"Jump", "Idle", {{"Jump", ConditionMode::IfNot}}},
    };
    d.defaultState = "Idle";
    return std::make_shared<Engine::AnimatorController>(std::move(d));
}

// ---- model parts ----------------------------------------------------------------------------------

struct PartDesc {
    // Names both the scene object and its material, so it is also half of the key in
    // PartMaterial's lookup.
    const char* name;
    Engine::Mesh mesh;
    Vector3 position;
    const char* tag = "Untagged";
    // Handed on to the part's SkinTransparentControl; of the parts built here, the ghost's eyes
    // alone set it.
    bool needHide = false;
};

// The material of the parts of one name and colour, made once per process and shared by every
// world's parts: a part fades in a copy of its own (SkinTransparentControl), so this one is never
// written.
std::shared_ptr<Engine::Material> PartMaterial(const char* name, const Color& color) {
    // Two threads building worlds at once would otherwise append to the list together and corrupt
    // it. The lock covers the search and the append as one step, so both cannot miss the same
    // material and make it twice.
    static std::mutex lock;
    static std::vector<std::shared_ptr<Engine::Material>> made;
    const std::lock_guard guard(lock);
    // Name and colour must both match exactly. The four human heads share one material, while the
    // four bodies, alike in name but not in colour, get four. Nothing is ever removed, but the
    // list stays short because names and colours come from a few constants.
    for (const auto& material : made)
        if (material->name() == name && material->color() == color) return material;
    made.push_back(std::make_shared<Engine::Material>(name, color));
    return made.back();
}

// A visible part that game code can fade or hide.
GameObject& AddPart(World& w, GameObject& model, const PartDesc& desc, const Color& color, int layer) {
    // Parented at creation, so the position set next counts from the model's origin and the part
    // moves with the model.
    GameObject& part = w.CreateObject(desc.name, &model.transform());
    part.transform().SetLocalPosition(desc.position);
    part.SetTag(desc.tag);
    part.SetLayer(layer);
    part.AddComponent<Engine::SkinnedMeshRenderer>(desc.mesh, PartMaterial(desc.name, color));
    part.AddComponent<SkinTransparentControl>().NeedHide = desc.needHide;
    return part;
}

// The camera of the own hands, switched on by the role on the owner's client.
void AddHandCamera(World& w, GameObject& model, int handLayer) {
    GameObject& object = w.CreateObject("HandCamera", &model.transform());
    object.transform().SetLocalPosition({0.0f, kEyeHeight, 0.0f});
    auto& camera = object.AddComponent<Engine::Camera>();
    // Draws a single layer, one of the two that kWorldViewMask takes out of the main camera, so
    // hands on that layer appear in this view and not a second time in the main one.
    camera.SetCullingMask(Engine::LayerBit(handLayer));
    camera.SetDepth(1.0f);
    // Each human and ghost model carries such a camera, those of other players too, so it has to
    // start switched off or all of them would draw on every client.
    object.SetActive(false);
}

// ---- human models ---------------------------------------------------------------------------------

struct HumanLook {
    const char* name;  // also the template's path under "Prefabs/"
    Color body;
    float width;  // body radius
};

// A row added here becomes a loadable model under its name with no further code, as registration
// walks the whole array.
constexpr HumanLook kHumans[] = {
    {"User_Man", {0.25f, 0.32f, 0.45f, 1.0f}, 0.28f},
    {"User_Fat", {0.42f, 0.30f, 0.22f, 1.0f}, 0.38f},
    {"User_Girl", {0.55f, 0.25f, 0.35f, 1.0f}, 0.24f},
    {"User_Name", {0.40f, 0.40f, 0.40f, 1.0f}, 0.28f},
};

// The model has no animator of its own, unlike the ghost's: the human controller runs on the
// character's ModelReplace, where the model is placed.
GameObject& BuildHuman(World& w, const HumanLook& look) {
    GameObject& model = w.CreateObject(look.name);
    const Color skin{0.85f, 0.70f, 0.60f, 1.0f};
    AddPart(w, model, {"Body", Engine::Mesh::Capsule(look.width, 1.3f), {0.0f, 0.85f, 0.0f}}, look.body,
            GameLayers::kPlayer);
    AddPart(w, model, {"Head", Engine::Mesh::Sphere(0.18f), {0.0f, 1.65f, 0.0f}}, skin, GameLayers::kPlayer);
    // The sign mirrors the hand: -1 gives LeftHand at x = -0.25, 1 gives RightHand at x = 0.25.
    // Both start on kPlayer like the rest of the body, so the hand camera, which draws
    // kPlayerHand, does not show them until their layer is changed.
    for (float side : {-1.0f, 1.0f})
        AddPart(w, model,
                {side < 0 ? "LeftHand" : "RightHand",
                 Engine::Mesh::Sphere(0.08f),
                 {0.25f * side, 1.2f, 0.35f},
                 "PlayerHand"},
                skin, GameLayers::kPlayer);
    AddHandCamera(w, model, GameLayers::kPlayerHand);
    return model;
}

// ---- ghost models ---------------------------------------------------------------------------------

const Color kGhostBody{0.08f, 0.08f, 0.10f, 1.0f};
const Color kGhostEyes{0.9f, 0.1f, 0.1f, 1.0f};

// Builds the shape common to the played ghost and the death-scene ghost. IsInView goes on the
// shroud and on the eyes separately, each on the object that has the renderer.
void AddGhostShape(World& w, GameObject& model, int layer, bool withHands) {
    AddPart(w, model, {"Shroud", Engine::Mesh::Capsule(0.4f, 2.0f), {0.0f, 1.0f, 0.0f}}, kGhostBody, layer)
        .AddComponent<IsInView>();
    // The tag repeats its default because the braces are filled by position and needHide comes
    // after it.
    AddPart(w, model,
            {"Eyes", Engine::Mesh::Box({0.3f, 0.05f, 0.05f}), {0.0f, 1.7f, 0.35f}, "Untagged", true},
            kGhostEyes, layer)
        .AddComponent<IsInView>();
    // The death-scene ghost ends here, so it has no claws and nothing tagged GhostHand.
    if (!withHands) return;
    for (float side : {-1.0f, 1.0f})
        AddPart(w, model,
                {side < 0 ? "LeftClaw" : "RightClaw",
                 Engine::Mesh::Sphere(0.1f),
                 {0.3f * side, 1.2f, 0.4f},
                 "GhostHand"},
                kGhostBody, layer);
}

GameObject& BuildGhost(World& w, const std::shared_ptr<const Engine::AnimatorController>& controller) {
    GameObject& model = w.CreateObject("Ghost_Model");
    model.AddComponent<Engine::Animator>(controller);
    AddGhostShape(w, model, GameLayers::kGhost, true);
    AddHandCamera(w, model, GameLayers::kGhostHand);
    // A child with its own source keeps the looping presence sound apart from the AudioSource on
    // the character's root, so the two can differ in clip, volume and looping.
    GameObject& presence = w.CreateObject("PresenceSound", &model.transform());
    auto& source = presence.AddComponent<Engine::AudioSource>(Sound(w, "Sounds/GhostPresence"));
    source.SetLoop(true);
    source.SetVolume(0.5f);
    return model;
}

// Stands on kDefault instead of kGhost because the dying human's camera hides the ghost layer
// during the death scene, and this figure must still be drawn there. It also has no hand camera
// and no presence sound.
GameObject& BuildGhostFake(World& w, const std::shared_ptr<const Engine::AnimatorController>& controller) {
    GameObject& model = w.CreateObject("Ghost_Fake(_4)");
    model.AddComponent<Engine::Animator>(controller);
    AddGhostShape(w, model, GameLayers::kDefault, false);
    return model;
}

// ---- the character --------------------------------------------------------------------------------

GameObject& Child(World& w, GameObject& parent, const char* name, const Vector3& position = Vector3(0.0f)) {
    GameObject& child = w.CreateObject(name, &parent.transform());
    child.transform().SetLocalPosition(position);
    return child;
}

void SetUpAudio(World& w, CharacterAudio& audio) {
    audio.footStepClips = {Sound(w, "Sounds/Footstep1"), Sound(w, "Sounds/Footstep2"),
                           Sound(w, "Sounds/Footstep3")};
    audio.PunchClip = Sound(w, "Sounds/Punch");
    audio.GhostPunchClip = Sound(w, "Sounds/GhostPunch");
    audio.CameraShootClip = Sound(w, "Sounds/CameraShoot");
    // Same order as the first three rows of kHumans; the fallback User_Name has no clip of its
    // own. Keep the two lists in step when a model is added or moved.
    audio.BeAttackClip = {Sound(w, "Sounds/BeAttack_Man"), Sound(w, "Sounds/BeAttack_Fat"),
                          Sound(w, "Sounds/BeAttack_Girl")};
}

// A mark beyond the map's edge stays on the edge, pointing the way to a teammate or a ghost.
Engine::MiniMapItem& AddMapItem(World& w, GameObject& parent, const char* name, const char* picture,
                                const Color& color) {
    auto& item = Child(w, parent, name).AddComponent<Engine::MiniMapItem>();
    item.SetIcon(std::make_shared<Engine::Sprite>(picture));
    item.SetIconColor(color);
    item.SetClampToBorder(true);
    // Each character carries a human icon and a ghost icon, and both would show at once if they
    // started enabled.
    item.SetEnabled(false);
    return item;
}

void BuildCameraRig(World& w, GameObject& root, Character& character) {
    GameObject& cameraRoot = Child(w, root, "CameraRoot", {0.0f, kEyeHeight, 0.0f});
    character.cameraController = &cameraRoot.AddComponent<Engine::CameraRigController>();
    auto& stick = cameraRoot.AddComponent<Qor::Character::CameraStickInput>();
    stick.HorizontalAxis = Engine::kAxisLookHorizontal;
    stick.VerticalAxis = Engine::kAxisLookVertical;
    // The offset equals the rig's own local height, so following keeps the camera at the height it
    // was built at.
    cameraRoot.AddComponent<Engine::SmoothFollow>(Engine::SmoothFollowDesc{.offset = kFollowOffset});
    GameObject& pivot = Child(w, cameraRoot, "CameraPivot");
    GameObject& cameraObject = Child(w, pivot, "Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.SetCullingMask(GameLayers::kWorldViewMask);
    cameraObject.AddComponent<Engine::AudioListener>();
    character.CameraRoot = &cameraRoot;
    character.characterCamera = &camera;
}

// Needs character.CameraRoot to be set already, because TurnTowardCamera is given the pointer as
// it stands at this moment. Run before BuildCameraRig, it would hand over no camera to turn
// toward.
void BuildModelRoot(World& w, GameObject& root, Character& character,
                    const std::shared_ptr<const Engine::AnimatorController>& controller) {
    GameObject& modelRoot = Child(w, root, "ModelRoot");
    modelRoot.AddComponent<Engine::TurnTowardCamera>().cameraObject = character.CameraRoot;
    GameObject& modelReplace = Child(w, modelRoot, "ModelReplace");
    modelReplace.AddComponent<Engine::Animator>(controller);
    character.ModelRoot = &modelRoot;
    character.ModelReplace = &modelReplace;
    // A sibling of ModelReplace, so it turns with the model but lies outside the branch that holds
    // the animator.
    character.SkinRoot = &Child(w, modelRoot, "SkinRoot");
    auto& humanItem = AddMapItem(w, modelRoot, "HumanMapItem", MapMarks::Human, {0.2f, 0.8f, 0.3f, 1.0f});
    humanItem.SetDeathIcon(std::make_shared<Engine::Sprite>(MapMarks::Dead));
    character.humanMapItem = &humanItem;
    auto& ghostItem = AddMapItem(w, modelRoot, "GhostMapItem", MapMarks::Ghost, {0.9f, 0.1f, 0.1f, 1.0f});
    ghostItem.SetAreaRadius(3.0f);
    ghostItem.ShowAreaCircle();
    character.ghostMapItem = &ghostItem;
}

void AddFists(World& w, GameObject& root) {
    for (float side : {-1.0f, 1.0f}) {
        // The box is 0.3 deep and centred at z = 0.5, so it reaches from 0.35 to 0.65. Its near
        // face lies just where the body's capsule, of radius 0.35, ends; a wider capsule would
        // swallow part of the fists' reach.
        GameObject& fist = Child(w, root, side < 0 ? "LeftFist" : "RightFist", {0.3f * side, 1.2f, 0.5f});
        // A trigger reports overlaps without pushing, so a fist can pass into a body without
        // shoving it away.
        fist.AddComponent<Engine::BoxCollider>(
            Engine::BoxColliderDesc{.size = Vector3(0.3f), .isTrigger = true});
        fist.AddComponent<IronFist>();
    }
}

GameObject& BuildCharacter(World& w, const std::shared_ptr<const Engine::AnimatorController>& controller) {
    GameObject& root = w.CreateObject("Character");
    root.SetTag("Player");
    root.SetLayer(GameLayers::kPlayer);
    root.AddComponent<Net::NetworkView>();
    root.AddComponent<Net::NetworkTransform>();
    // With rotation frozen, collisions cannot tip the character over. Turning is left to ModelRoot
    // below, which faces the camera while the root keeps its own rotation.
    root.AddComponent<Engine::Rigidbody>(
        Engine::RigidbodyDesc{.constraints = Engine::RigidbodyConstraints::FreezeRotation});
    // The centre is half the height, which puts the foot of the capsule at the root's origin, so
    // the root's position is where the character stands.
    root.AddComponent<Engine::CapsuleCollider>(
        Engine::CapsuleColliderDesc{.radius = 0.35f, .height = 1.8f, .center = {0.0f, 0.9f, 0.0f}});
    root.AddComponent<Engine::Mover>();
    auto& walker = root.AddComponent<Engine::Walker>();
    root.AddComponent<Qor::Character::JoystickInput>();
    auto& character = root.AddComponent<Character>();
    root.AddComponent<Qor::Character::StatusProcessor>();
    root.AddComponent<Qor::Character::ModelHeading>();
    root.AddComponent<Engine::AudioSource>();
    SetUpAudio(w, root.AddComponent<CharacterAudio>());

    // Comes before the next three steps: the walker's direction and the model's turning both take
    // the CameraRoot stored here, and the fists and hand in turn hang on the ModelRoot that
    // BuildModelRoot stores.
    BuildCameraRig(w, root, character);
    walker.directionSource = character.CameraRoot;
    BuildModelRoot(w, root, character, controller);
    AddFists(w, *character.ModelRoot);  // they punch where the model faces
    Child(w, *character.ModelRoot, "Hand", {0.3f, 1.1f, 0.45f}).AddComponent<HandProp>();  // held where the model faces
    GameObject& deadEffect = Child(w, root, "DeadEffect");
    deadEffect.SetActive(false);
    // The effect lists hold pointers to children of this same root, which start inactive so that a
    // fresh character shows neither.
    character.deadEffect = {&deadEffect};
    GameObject& effect = Child(w, root, "Effect0", {0.0f, 2.1f, 0.0f});
    effect.SetActive(false);
    character.gameEffect = {&effect};
    return root;
}

}  // namespace

// Has to run once in each world before that world loads a character or model by its path.
void RegisterCharacterTemplates(World& world) {
    RegisterSounds(world);
    auto& resources = world.resources();
    // The controllers are const: built once per process, shared by every world's characters.
    static const auto human = MakeController("HumanAnimator");
    // Being static, both controllers can be used by the lambdas below without a capture and
    // outlive every template that refers to them.
    static const auto ghost = MakeController("GhostAnimator");
    // The captured reference leads to an element of kHumans, not to a loop copy, so it stays valid
    // after this function returns. Iterating by value would leave every human template with a
    // dangling reference.
    for (const HumanLook& look : kHumans)
        resources.Add(std::string("Prefabs/") + look.name,
                      std::make_shared<Engine::Template>(
                          [&look](World& w) -> GameObject& { return BuildHuman(w, look); }));
    resources.Add(CharacterTemplates::kGhostModel,
                  std::make_shared<Engine::Template>(
                      [](World& w) -> GameObject& { return BuildGhost(w, ghost); }));
    resources.Add(CharacterTemplates::kGhostFake,
                  std::make_shared<Engine::Template>(
                      [](World& w) -> GameObject& { return BuildGhostFake(w, ghost); }));
    resources.Add(CharacterTemplates::kStatusBar,
                  std::make_shared<Engine::Template>(
                      [](World& w) -> GameObject& { return w.CreateObject("StatusBar"); }));
    resources.Add(CharacterTemplates::kCharacter,
                  std::make_shared<Engine::Template>(
                      [](World& w) -> GameObject& { return BuildCharacter(w, human); }));
}

// Only stores a hook; the zones are not touched until the scene hands over its building. Entries
// without an object are passed over.
void AddGhostSoundZones(World& world) {
    world.Local<RoomScene>().AddHook([](World&, Building& building) {
        for (const PlacedSoundZone& zone : building.soundZones)
            if (zone.zone) zone.zone->AddComponent<Qor::Character::GhostSound>();
    });
}
