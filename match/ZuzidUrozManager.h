// The match controller of one client. Every client creates its character in a waiting room and
// keeps its own running clock; the master client alone decides and publishes every decision in room
// properties through the ghost mode:
//   start check     WaitForPersons: at once with 15 players; 8 s after the last of 4 or more joined
//   countdowns      EnterArenaCountdown 5 -> 0 (the room closes), RoundStartCountdown 5 -> 0
//   round start     RoundRunning: the room is divided into ghosts and three teams, props scattered
//   night schedule  counted second 31 ReleaseGhost, 91 ReleaseKey, 211 DayBreak (ghosts slowed)
//   round end       no human alive: every ghost wins, RoundOver; or a key used at the main gate:
//                   the user's team wins, everyone else loses, RoundOver
// The local player's actions: a punch (TryAttack) and the camera shot that sends the ghosts in the
// shooter's view to the jail, both under a one-second attack lock; the dead human's spectator view.
// Sections of the source: start and per-frame flow; start check and countdowns; round check and
// clock; characters, spots and the division; props; results and speeds; attack lock; punch; camera
// shot; spectator view.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "characters/CharacterMatch.h"
#include "foundation/GameState.h"
#include "foundation/ZuzidUrozState.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/NetworkView.h"
#include "platform/net/ViewObserver.h"
#include "world/PropMatch.h"

namespace Engine {
class Camera;
}

class ZuzidUrozManager final : public Engine::Component,
                               public Net::ViewObserver,
                               public Qor::Character::CharacterMatch,
                               public PropMatch {
public:
    static constexpr const char* CharacterTemplate = "Prefabs/Character";
    static constexpr const char* KeyPropTemplate = "Prefabs/DropItem/KeyProp";
    static constexpr const char* CameraPropTemplate = "Prefabs/DropItem/CameraProp";
    static constexpr const char* CandlePropTemplate = "Prefabs/DropItem/CandleProp";
    static constexpr const char* CrossPropTemplate = "Prefabs/DropItem/CrossProp";

    explicit ZuzidUrozManager(Engine::GameObject& owner);
    ~ZuzidUrozManager() override;

    // This world's controller, or null.
    static ZuzidUrozManager* Instance();

    Engine::Ref<Net::NetworkView> view;
    std::vector<Engine::Ref<Engine::GameObject>> WaitingRooms;
    std::vector<Engine::Ref<Engine::GameObject>> SpawnPoints;
    std::vector<Engine::Ref<Engine::GameObject>> GhostJailPoints;
    std::vector<Engine::Ref<Engine::GameObject>> PropPoints;
    CharacterList Ghosts;
    CharacterList Humans;
    std::int32_t survivorNum = 0;
    float enterArenaCountdownTimer = 0.0f;
    float roundStartCountdownTimer = 0.0f;
    float gameRunningTime = 0.0f;
    std::int32_t SelfGameRunningTimerInt = 0;
    float SelfGameRunningTimerFloat = 0.0f;
    bool canAttack = true;
    std::int32_t CameraFollowPlayerIndex = 0;

    GameState CurState() const;
    void SetCurState(GameState state);
    ZuzidUrozState GhostState() const;
    void SetGhostState(ZuzidUrozState state);
    bool InGame() const { return CurState() == GameState::RoundRunning; }

    // ---- flow
    void Initialize();
    void CheckGameStart();
    void UpdateGameState();
    void UpdateGameTimer();
    void DoEnterArenaCountdown();
    void WaitForMorePlayers();
    void UpdateEnterArenaCountdown();
    void UpdateRoundStartCountdown();
    void UpdateRoundRunning();
    void GhostEnterGround();
    std::int32_t GetSurvivorNum();
    void ChangeActiveState(bool State);

    // ---- characters, spots and the division
    void InitPlayer();
    Engine::Vector3 RandomWaitingPoint();
    Engine::Vector3 RandomSpawnPoint();
    Engine::Vector3 GhostSpawnPoint() override;
    void RandomTeam();
    void RPC_DivideTeam(std::vector<std::int32_t> GhostIDs, std::vector<std::vector<std::int32_t>> PlayerIds,
                        std::vector<std::int32_t> TeamSpawnPoint, const Net::MessageInfo& info);
    bool divided() const override;
    const CharacterList& ghosts() const override { return Ghosts; }
    void CreateItems();

    // ---- results and speeds
    void InformGameResult(std::int32_t Id, bool Win) override;
    void RPC_InformGameResult(std::int32_t Id, bool Win, const Net::MessageInfo& info);
    void RPC_AdjustMoveSpeed(std::int32_t Id);
    // The first result each player received in this match, by ID; a later one is dropped.
    const std::map<std::int32_t, bool>& results() const { return results_; }

    // ---- attack lock: attacks are locked for Time seconds (negative: the default 1 s)
    void LockAttackTimer(float Time) override;

    // ---- punch: the fists push forward and hurt for their active time
    static constexpr float FistReach = 1.2f;
    static constexpr float FistDelay = 0.2f;
    static constexpr float FistTime = 0.4f;
    void TryAttack();

    // ---- camera shot: the flash, then every ghost in the shooter's view goes to the jail
    void CameraShoot() override;
    void CameraShutter();
    void CameraCatchGhost(Qor::Character::Character& character);
    // What the local player looks through: the surveillance camera it watches, else its own camera.
    Engine::Camera* ShooterView() const;

    // ---- spectator view of a dead human
    static constexpr float SpectatorDistance = 2.7f;
    void TurnToThirdVision();
    // Moves the view on to the next living teammate in the team list, round to the first; with no
    // living teammate the view stays where it is.
    void FollowNextPlayer();

    // ---- what props ask
    std::int32_t CountedSeconds() const override { return SelfGameRunningTimerInt; }
    bool CanAttack() const override { return canAttack; }
    bool IsTeamMate(std::int32_t id) const override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnSerializeView(Net::SerializeStream&, const Net::MessageInfo&) override {}

private:
    Engine::Vector3 RandomPointOf(const std::vector<Engine::Ref<Engine::GameObject>>& spots,
                                  const char* list);
    bool AnyHumanAlive() const;
    void ApplyRole(Qor::Character::Character& character);
    void ApplyLateRoles();
    void MoveLocalHumanToTeamSpot();
    // Creates one room-owned prop at a spot drawn from `spots`, which loses that spot.
    void ScatterProp(const char* templatePath, std::vector<Engine::Ref<Engine::GameObject>>& spots);

    bool divided_ = false;                // this controller ran RandomTeam
    std::vector<std::int32_t> assigned_;  // IDs whose characters got their division role here
    std::vector<Qor::Character::Character*> charactersSeen_;  // ApplyLateRoles' copy of the characters
    std::map<std::int32_t, bool> results_;
};
