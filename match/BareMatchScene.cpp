/*
 * Sets up a match scene in code from boxes, capsules and trigger volumes. Register adds the object
 * templates at once and leaves Build to run when the scene is loaded; the templates' builders make
 * characters, props and hand models whenever one is asked for. Build places the gate and hands
 * four lists of spots to MatchObjects. The spots come from the SpotLine tables through SpotAt,
 * which FloorExtent uses as well, so the floor's measure and the placed spots cannot drift apart.
 */
#include "match/BareMatchScene.h"

#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "characters/StatusProcessor.h"
#include "match/MapMarks.h"
#include "match/MatchObjects.h"
#include "match/ZuzidUrozManager.h"
#include "platform/kits/minimap/MiniMapItem.h"
#include "platform/kits/movement/Walker.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "world/HandProp.h"
#include "world/IronFist.h"
#include "world/IsInView.h"
#include "world/PropLogic.h"

namespace {

// The position is relative to the parent, so the child moves along with it.
Engine::GameObject& Child(Engine::World& world, Engine::GameObject& parent, const char* name,
                          const Engine::Vector3& at = Engine::Vector3(0.0f)) {
    Engine::GameObject& child = world.CreateObject(name, &parent.transform());
    child.transform().SetLocalPosition(at);
    return child;
}

// Builds a character whose root origin lies at the feet; the heights of the children are measured
// from there.
Engine::GameObject& BuildCharacter(Engine::World& world) {
    Engine::GameObject& root = world.CreateObject("Character");
    root.SetLayer(BareMatchScene::PlayerLayer);
    root.AddComponent<Net::NetworkView>();
    root.AddComponent<Qor::Character::StatusProcessor>();
    // Collisions may push the body but not tip it over.
    root.AddComponent<Engine::Rigidbody>(
        Engine::RigidbodyDesc{.constraints = Engine::RigidbodyConstraints::FreezeRotation});
    // The centre at half the height puts the capsule from 0.9 - 0.9 = 0 to 0.9 + 0.9 = 1.8,
    // standing on the root's origin.
    root.AddComponent<Engine::CapsuleCollider>(
        Engine::CapsuleColliderDesc{.radius = 0.35f, .height = 1.8f, .center = {0.0f, 0.9f, 0.0f}});
    root.AddComponent<Engine::Walker>();
    auto& character = root.AddComponent<Qor::Character::Character>();
    Engine::GameObject& cameraRoot =
        Child(world, root, "CameraRoot", {0.0f, BareMatchScene::EyeHeight, 0.0f});
    // The pivot sits between the camera root and the camera, so it can turn the view without
    // turning either node itself. The character is handed only the outer two.
    Engine::GameObject& pivot = Child(world, cameraRoot, "CameraPivot");
    // Set after the component is added, so nothing that runs inside AddComponent can count on
    // these pointers.
    character.CameraRoot = &cameraRoot;
    character.characterCamera = &Child(world, pivot, "Camera").AddComponent<Engine::Camera>();
    // Radius, height and centre repeat the collider's, so that what is seen matches what collides;
    // change them together.
    Engine::GameObject& body = Child(world, root, "Body", {0.0f, 0.9f, 0.0f});
    body.AddComponent<Engine::MeshRenderer>(Engine::Mesh::Capsule(0.35f, 1.8f));
    body.AddComponent<IsInView>();
    // -1 gives the left fist at x = -0.3 and 1 the right one at x = 0.3. Each box is 0.3 deep
    // around z = 0.5, so it begins at 0.35, just where the body's capsule ends. As triggers the
    // fists report overlaps without pushing anything.
    for (float side : {-1.0f, 1.0f}) {
        Engine::GameObject& fist =
            Child(world, root, side < 0 ? "LeftFist" : "RightFist", {0.3f * side, 1.2f, 0.5f});
        fist.AddComponent<Engine::BoxCollider>(
            Engine::BoxColliderDesc{.size = Engine::Vector3(0.3f), .isTrigger = true});
        fist.AddComponent<IronFist>();
    }
    Child(world, root, "Hand", {0.3f, 1.1f, 0.45f}).AddComponent<HandProp>();
    return root;
}

// Returns a builder that a template runs later, perhaps many times, so name, kind and durability
// are captured by value. The root carries the trigger and the logic, while the visible box is a
// child that the logic reaches through Model.
Engine::Template::Build PropBuilder(std::string name, PropType kind, int durable) {
    return [name, kind, durable](Engine::World& world) -> Engine::GameObject& {
        Engine::GameObject& root = world.CreateObject(name);
        root.AddComponent<Net::NetworkView>();
        // Being a trigger, it notices who comes within reach but does not block the way.
        root.AddComponent<Engine::SphereCollider>(
            Engine::SphereColliderDesc{.radius = BareMatchScene::PropTriggerRadius, .isTrigger = true});
        Engine::GameObject& model = Child(world, root, "Model", {0.0f, 0.3f, 0.0f});
        model.AddComponent<Engine::MeshRenderer>(Engine::Mesh::Box(Engine::Vector3(0.3f)));
        // Only keys get a map icon. It starts disabled, so a key stays off the map until other
        // code enables it.
        if (kind == PropType::Key) {
            auto& icon = root.AddComponent<Engine::MiniMapItem>();
            icon.SetIcon(std::make_shared<Engine::Sprite>(MapMarks::Key));
            icon.SetIconColor(Engine::Color{1.0f, 0.85f, 0.2f, 1.0f});
            icon.SetClampToBorder(true);
            icon.SetEnabled(false);
        }
        auto& prop = root.AddComponent<PropLogic>();
        prop.propType = kind;
        prop.durable = durable;
        prop.Model = &model;
        return root;
    };
}

// The model a hand shows; the candle's holds its flame, off until a pulse lights it.
Engine::Template::Build HandModelBuilder(std::string name, bool flame) {
    // Unlike a prop from PropBuilder, a hand model has no collider, network view or logic: it is
    // only there to be seen.
    return [name, flame](Engine::World& world) -> Engine::GameObject& {
        Engine::GameObject& model = world.CreateObject(name);
        model.AddComponent<Engine::MeshRenderer>(Engine::Mesh::Box(Engine::Vector3(0.1f)));
        if (flame) {
            Engine::GameObject& effect = Child(world, model, "Flame", {0.0f, 0.15f, 0.0f});
            auto& fire = effect.AddComponent<Engine::ParticleSystem>();
            fire.SetStartColor({1.0f, 0.6f, 0.25f, 0.8f});
            fire.SetStartSize(0.06f);
            fire.SetEmissionRate(30.0f);
            effect.SetActive(false);
        }
        return model;
    };
}

// A template already registered under the path is kept, so one added earlier takes precedence and
// registering twice does no harm.
void AddTemplate(Engine::World& world, const char* path, Engine::Template::Build build) {
    if (!world.resources().Contains(path))
        world.resources().Add(path, std::make_shared<Engine::Template>(std::move(build)));
}

// A list of spots on the grid: the first, and the step to the next.
struct SpotLine {
    const char* name;
    Engine::Vector3 first;
    Engine::Vector3 step;
    // A pointer to the field of the description that holds this line's count, read as
    // desc.*line.count; it lets one loop serve the different kinds of spot.
    int BareMatchSceneDesc::*count;
};
const SpotLine kWaitingRooms{"WaitingRoom", {-40, 0, -40}, {10, 0, 0}, &BareMatchSceneDesc::waitingRooms};
const SpotLine kSpawnPoints{"SpawnPoint", {0, 0, 20}, {20, 0, 0}, &BareMatchSceneDesc::spawnPoints};
const SpotLine kJailPoints{"GhostJail", {-40, 0, 40}, {0, 0, 5}, &BareMatchSceneDesc::jailPoints};
const SpotLine kPropPoints{"PropPoint", {0, 0, 0}, {6, 0, 0}, &BareMatchSceneDesc::propPoints};

// Waiting room 2, for example, lies at (-40, 0, -40) + (10, 0, 0) * 2 = (-20, 0, -40).
Engine::Vector3 SpotAt(const SpotLine& line, int i) { return line.first + line.step * static_cast<float>(i); }

// Creates the line's objects, numbered from 0 as in "SpawnPoint0", in the same order as the list.
// A count of 0 or less gives an empty list.
std::vector<Engine::Ref<Engine::GameObject>> Spots(Engine::World& world, const SpotLine& line,
                                                   const BareMatchSceneDesc& desc) {
    std::vector<Engine::Ref<Engine::GameObject>> spots;
    for (int i = 0; i < desc.*line.count; ++i) {
        Engine::GameObject& spot = world.CreateObject(line.name + std::to_string(i));
        spot.transform().SetPosition(SpotAt(line, i));
        spots.emplace_back(spot);
    }
    return spots;
}

}  // namespace

void BareMatchScene::Register(Engine::World& world, BareMatchSceneDesc desc) {
    RegisterTemplates(world);
    // The description is copied into the lambda, since the scene may be built after the caller's
    // own is gone.
    world.RegisterScene(SceneName, [desc](Engine::World& w) { Build(w, desc); });
}

void BareMatchScene::RegisterTemplates(Engine::World& world) {
    AddTemplate(world, ZuzidUrozManager::CharacterTemplate, BuildCharacter);
    AddTemplate(world, ZuzidUrozManager::KeyPropTemplate, PropBuilder("KeyProp", PropType::Key, KeyDurable));
    AddTemplate(world, ZuzidUrozManager::CameraPropTemplate,
                PropBuilder("CameraProp", PropType::Camera, CameraDurable));
    AddTemplate(world, ZuzidUrozManager::CandlePropTemplate,
                PropBuilder("CandleProp", PropType::Candle, CandleDurable));
    AddTemplate(world, ZuzidUrozManager::CrossPropTemplate,
                PropBuilder("CrossProp", PropType::Cross, CrossDurable));
    // Each kind of prop gets a hand model under the path HandProp works out for it; only the
    // candle's has a flame.
    for (PropType kind : {PropType::Cross, PropType::Candle, PropType::Camera, PropType::Key})
        AddTemplate(world, HandProp::ModelPath(kind),
                    HandModelBuilder(PropTypeName(kind), kind == PropType::Candle));
}

void BareMatchScene::Build(Engine::World& world, const BareMatchSceneDesc& desc) {
    Engine::PhysicsWorld& physics = world.Local<Engine::PhysicsWorld>();
    // A layer already called "Player" is left as it is. Characters are put on PlayerLayer by
    // number, whatever its name.
    if (physics.LayerFromName("Player") < 0) physics.SetLayerName(PlayerLayer, "Player");
    Engine::GameObject& gate = world.CreateObject("MainGate");
    gate.SetTag("MainGate");
    gate.transform().SetPosition({GateX, 0.0f, GateZ});
    // Raising the centre by half the size rests the cube on the ground, from y = 0 to 2 *
    // GateHalfSize.
    gate.AddComponent<Engine::BoxCollider>(
        Engine::BoxColliderDesc{.size = Engine::Vector3(GateHalfSize * 2.0f),
                                .center = {0.0f, GateHalfSize, 0.0f},
                                .isTrigger = true});
    MatchObjects::Create(
        world, {.WaitingRooms = Spots(world, kWaitingRooms, desc),
                .SpawnPoints = Spots(world, kSpawnPoints, desc),
                .GhostJailPoints = Spots(world, kJailPoints, desc),
                .PropPoints = Spots(world, kPropPoints, desc)});
}

// Finds the smallest rectangle on the ground that holds the gate and the described spots, without
// needing a world. The vectors' second component is the world's z. No margin is added, so a floor
// of just this size would end right at the outermost spots.
std::pair<Engine::Vector2, Engine::Vector2> BareMatchScene::FloorExtent(const BareMatchSceneDesc& desc) {
    // Starting from the gate gives a valid result even when the counts are all 0: both corners are
    // then the gate's position.
    Engine::Vector2 low{GateX, GateZ};
    Engine::Vector2 high = low;
    // With three spawn points, the last is at (40, 0, 20), so high reaches at least x = 40 and z =
    // 20.
    for (const SpotLine* line : {&kWaitingRooms, &kSpawnPoints, &kJailPoints, &kPropPoints})
        for (int i = 0; i < desc.*line->count; ++i) {
            const Engine::Vector3 at = SpotAt(*line, i);
            low = glm::min(low, Engine::Vector2{at.x, at.z});
            high = glm::max(high, Engine::Vector2{at.x, at.z});
        }
    return {low, high};
}
