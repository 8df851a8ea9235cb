#include "bots/BotPilot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "bots/BotMap.h"
#include "bots/FloorGeometry.h"
#include "characters/CameraStickInput.h"
#include "characters/Character.h"
#include "characters/JoystickInput.h"
#include "platform/core/Random.h"
#include "platform/kits/movement/CameraRigController.h"
#include "platform/kits/touch/InputCodes.h"
#include "platform/kits/touch/VirtualInput.h"

using Qor::Character::Character;

using FloorGeometry::Flat;
using FloorGeometry::YawToward;

namespace {

constexpr float kHeadway = 0.1f;      // metres closer that count as getting on
constexpr float kDoorPressWait = 1.0f;
constexpr float kSidestepTime = 0.6f;
constexpr float kSameGoal = 1.0f;     // a new goal this close to the old one keeps the path
constexpr float kResync = 30.0f;      // degrees: the view was turned by something else
constexpr float kWayBack = 3.0f;      // metres off the walkable floor it still finds its way back from
constexpr float kGoalBerth = 1.5f;    // metres: someone this near the goal is what it walks to
constexpr float kClearlyRight = 0.2f;  // metres to the right of the way someone is passed on the left
constexpr float kLeastBeside = 0.5f;   // metres beside someone a squeezed way must still pass

Engine::Vector3 FlatUnit(Engine::Vector3 v) {
    v.y = 0.0f;
    return glm::normalize(v);
}

float Wrap(float degrees) { return std::remainder(degrees, 360.0f); }

}  // namespace

void BotPilot::GoTo(const Engine::Vector3& goal, float within) {
    within_ = within;
    if (goal_ && Flat(*goal_, goal) < kSameGoal) {
        goal_ = goal;
        if (!corners_.empty()) corners_.back().position = Engine::Vector3(goal.x, 0.0f, goal.z);
        return;
    }
    goal_ = goal;
    corners_.clear();
    next_ = 0;
    arrived_ = false;
    gaveUp_ = false;
    tries_ = 0;
    sinceHeadway_ = 0.0f;
    best_ = 1e9f;
}

void BotPilot::Stop() {
    goal_.reset();
    corners_.clear();
    arrived_ = false;
    gaveUp_ = false;
}

float BotPilot::FacingError(const Character& me, const Engine::Vector3& point) {
    const float yaw = me.cameraController ? me.cameraController->yaw() : 0.0f;
    return Wrap(YawToward(me.transform().position(), point) - yaw);
}

void BotPilot::FindPath(const Engine::Vector3& from) {
    corners_ = map_.mesh().FindPath(from, *goal_);
    // Pushed off the walkable floor (into a nook between furniture, say): straight back onto it first.
    if (corners_.empty() && !map_.mesh().Nearest(from, 1.0f))
        if (const auto back = map_.mesh().Nearest(from, kWayBack)) {
            corners_ = map_.mesh().FindPath(*back, *goal_);
            if (!corners_.empty()) corners_.insert(corners_.begin(), NavigationMesh::Corner{.position = from});
        }
    next_ = corners_.size() > 1 ? 1 : 0;
    best_ = 1e9f;
    sinceHeadway_ = 0.0f;
    if (corners_.empty()) gaveUp_ = true;
}

std::optional<Engine::Vector3> BotPilot::Steer(const Engine::Vector3& at, const Doors& doors, bool& doorClosed) {
    while (next_ + 1 < corners_.size() && Flat(at, corners_[next_].position) < CornerReach) ++next_;
    const NavigationMesh::Corner& from = corners_[next_ == 0 ? 0 : next_ - 1];
    doorClosed = from.door >= 0 && doors.isOpen && doors.isOpen(from.door) == std::optional<bool>(false);
    if (doorClosed && doors.inReach && doors.inReach(from.door) && doorWait_ <= 0.0f) {
        Press(DoorButton);
        doorWait_ = kDoorPressWait;
    }
    return corners_[next_].position;
}

void BotPilot::Unstick(const Doors& doors, Engine::Random& random) {
    sinceHeadway_ = 0.0f;
    best_ = 1e9f;
    if (++tries_ > StuckTries) {
        gaveUp_ = true;
        return;
    }
    // A closed door in reach, whatever the path says: open it.
    if (doorWait_ <= 0.0f && doors.closedInReach && doors.closedInReach()) {
        Press(DoorButton);
        doorWait_ = kDoorPressWait;
    }
    const float angle = random.Range(0.0f, 6.2831853f);
    sideway_ = Engine::Vector3(std::sin(angle), 0.0f, std::cos(angle));
    sidestep_ = kSidestepTime;
    Press(Qor::Character::JoystickInput::JumpButton);
    corners_.clear();
}

Engine::Vector3 BotPilot::PassOthers(const Engine::Vector3& at, const Engine::Vector3& way,
                                     const std::vector<Engine::Vector3>& others) const {
    const Engine::Vector3 right(way.z, 0.0f, -way.x);
    const Engine::Vector3* inTheWay = nullptr;
    float nearest = AvoidAhead;
    for (const Engine::Vector3& other : others) {
        if (goal_ && Flat(other, *goal_) < kGoalBerth) continue;
        const Engine::Vector3 to(other.x - at.x, 0.0f, other.z - at.z);
        const float ahead = glm::dot(to, way);
        if (ahead <= 0.0f || ahead >= nearest || std::fabs(glm::dot(to, right)) >= PassBy) continue;
        inTheWay = &other;
        nearest = ahead;
    }
    if (!inTheWay) return way;
    // The side away from them; straight ahead, the right. Seen from either of two walkers meeting,
    // the other stands equally far to the right, so both choose alike and miss each other.
    const float beside = glm::dot(*inTheWay - at, right);
    const float first = beside > kClearlyRight ? -1.0f : 1.0f;
    for (const float side : {first, -first}) {
        // Squeezed onto the floor where walls stand closer than PassBy.
        const auto aim = map_.mesh().Nearest(*inTheWay + right * (side * PassBy), PassBy);
        if (!aim || std::fabs(glm::dot(*aim - *inTheWay, right)) < kLeastBeside || Flat(*aim, at) < 0.01f ||
            !map_.mesh().Walkable(at, *aim))
            continue;
        return FlatUnit(*aim - at);
    }
    return way;
}

void BotPilot::Turn(Character& me, Engine::VirtualInput& input, std::optional<float> wantedYaw, float dt) {
    Engine::CameraRigController* rig = me.cameraController.Get();
    const auto* stick = rig ? rig->GetComponent<Qor::Character::CameraStickInput>() : nullptr;
    const float gain = rig && stick ? rig->cameraSpeed * stick->mouseInputMultiplier : 0.0f;
    if (gain <= 0.0f) return;
    sinceTurn_ += dt;
    if (!commandedYaw_ || (sinceTurn_ > 0.5f && std::fabs(Wrap(rig->yaw() - *commandedYaw_)) > kResync))
        commandedYaw_ = rig->yaw();
    if (!wantedYaw) return;
    const float most = skill_.turnRate * dt;
    const float turn = std::clamp(Wrap(*wantedYaw - *commandedYaw_), -most, most);
    if (std::fabs(turn) < 0.05f) return;
    input.AddAxisMotion(stick->HorizontalAxis, turn / gain);
    commandedYaw_ = Wrap(*commandedYaw_ + turn);
    sinceTurn_ = 0.0f;
}

void BotPilot::Drive(Character& me, Engine::VirtualInput& input, const Doors& doors,
                     const std::vector<Engine::Vector3>& others, Engine::Random& random, float dt) {
    for (const std::string& button : held_) input.ReleaseButton(button, Source);
    held_.clear();
    doorWait_ -= dt;
    const Engine::Vector3 at = me.transform().position();
    std::optional<Engine::Vector3> toward;
    if (goal_ && !arrived_ && !gaveUp_) {
        if (Flat(at, *goal_) <= within_) {
            arrived_ = true;
        } else {
            if (corners_.empty()) FindPath(at);
            bool doorClosed = false;
            if (!corners_.empty()) toward = Steer(at, doors, doorClosed);
            if (toward) {
                const float distance = Flat(at, *toward);
                if (distance < best_ - kHeadway) {
                    best_ = distance;
                    sinceHeadway_ = 0.0f;
                } else if ((sinceHeadway_ += dt) >= StuckTime) {
                    Unstick(doors, random);
                }
            }
        }
    }
    Engine::Vector3 way(0.0f);
    if (sidestep_ > 0.0f) {
        sidestep_ -= dt;
        way = sideway_;
    } else if (toward && Flat(at, *toward) > 0.01f) {
        way = PassOthers(at, FlatUnit(*toward - at), others);
    }
    // The stick moves along the view: forward is the rig's yaw.
    const float yaw = me.cameraController ? glm::radians(me.cameraController->yaw()) : 0.0f;
    const Engine::Vector3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    const Engine::Vector3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    input.SetAxisLevel(Source, Engine::kAxisHorizontal, glm::dot(way, right));
    input.SetAxisLevel(Source, Engine::kAxisVertical, glm::dot(way, forward));
    std::optional<float> wanted;
    if (lookAt_)
        wanted = YawToward(at, *lookAt_);
    else if (toward && sidestep_ <= 0.0f && Flat(at, *toward) > 0.2f)
        wanted = YawToward(at, *toward);
    Turn(me, input, wanted, dt);
    for (const std::string& button : pending_) {
        input.PressButton(button, Source);
        held_.push_back(button);
    }
    pending_.clear();
}
