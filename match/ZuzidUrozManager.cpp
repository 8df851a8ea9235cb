/*
 * Runs a match from the gathering of players to their results. In Update the master client waits
 * for players, counts down twice and checks the round once a second, while each client keeps its
 * own clock for the night's phases. RandomTeam draws the teams and sends them to all;
 * RPC_DivideTeam checks and records them, then gives out souls and fills Ghosts and Humans, which
 * the round check, the prop counts and the camera shot read. Characters that turn up later get
 * their role in ApplyLateRoles. The phases are kept in ZuzidUrozMode, the timers and lists in this
 * component.
 */
#include "match/ZuzidUrozManager.h"

#include <algorithm>
#include <string>

#include "characters/Character.h"
#include "characters/CharacterCalls.h"
#include "characters/CharacterSoul.h"
#include "characters/GhostSoul.h"
#include "characters/HumanSoul.h"
#include "characters/PlayerAudioType.h"
#include "characters/SkinTransparentControl.h"
#include "characters/StatusProcessor.h"
#include "foundation/ClockTimer.h"
#include "foundation/GameMode.h"
#include "foundation/GameUtil.h"
#include "foundation/MatchJournal.h"
#include "match/MatchCalls.h"
#include "match/MatchWindow.h"
#include "match/TeamDivision.h"
#include "match/ZuzidUrozMode.h"
#include "network/BaseNetworkMode.h"
#include "network/GameManager.h"
#include "network/LobbyManager.h"
#include "platform/core/InstanceSlot.h"
#include "platform/core/World.h"
#include "platform/kits/minimap/MiniMap.h"
#include "platform/kits/movement/SmoothFollow.h"
#include "platform/kits/movement/TurnTowardCamera.h"
#include "platform/net/NetworkClient.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "profile/ZLUserDataController.h"
#include "world/IsInView.h"
#include "world/MonitorManager.h"
#include "world/PropLogic.h"

using Qor::Character::Character;
namespace CharacterCalls = Qor::Character::CharacterCalls;
using Qor::Game::GameManager;
using Qor::Game::ZuzidUrozMode;

namespace {

Net::NetworkClient& Client() { return Engine::World::Current().Local<Net::NetworkClient>(); }

// The character InitPlayer stored in the GameManager. It is null before that and when there is no
// manager, so callers have to test it.
Character* LocalCharacter() {
    GameManager* manager = GameManager::Instance();
    return manager ? manager->localCharacter.Get() : nullptr;
}

// An empty reference counts as not alive, so a character that is gone does not keep the round
// running.
bool IsAlive(const Engine::Ref<Character>& character) { return character && !character->IsDead(); }

// The players to divide: the ID of every player with a character, once, in the registry's order.
std::vector<std::int32_t> PlayersWithACharacter() {
    std::vector<std::int32_t> ids;
    // A repeated ID would make TeamDivision::Check refuse the whole division, so each is taken
    // once. IDs of zero or less name no player.
    for (const Character* c : Character::Characters())
        if (c->ID() > 0 && std::find(ids.begin(), ids.end(), c->ID()) == ids.end()) ids.push_back(c->ID());
    return ids;
}

// Removes the item it returns, so repeated draws from one list never pick the same element twice.
// The index must lie inside the list, which therefore must not be empty.
template <class T>
T TakeAt(std::vector<T>& items, int index) {
    T item = items[static_cast<std::size_t>(index)];
    items.erase(items.begin() + index);
    return item;
}

}  // namespace

ZuzidUrozManager::ZuzidUrozManager(Engine::GameObject& owner) : Component(owner) {}

ZuzidUrozManager::~ZuzidUrozManager() = default;

ZuzidUrozManager* ZuzidUrozManager::Instance() { return Engine::Slot<ZuzidUrozManager>().Get(); }

GameState ZuzidUrozManager::CurState() const { return ZuzidUrozMode::ModeState(); }
void ZuzidUrozManager::SetCurState(GameState state) { ZuzidUrozMode::SetModeState(state); }
ZuzidUrozState ZuzidUrozManager::GhostState() const { return ZuzidUrozMode::GhostState(); }
void ZuzidUrozManager::SetGhostState(ZuzidUrozState state) { ZuzidUrozMode::SetGhostState(state); }

// ---- start and per-frame flow ------------------------------------------------------------------

void ZuzidUrozManager::Awake() {
    Engine::Slot<ZuzidUrozManager>() = this;
    // With no view on this object the three calls stay unregistered, and as Initialize then finds
    // no view either, the sends are skipped too.
    if (auto* own = GetComponent<Net::NetworkView>()) {
        own->Register(MatchCalls::DivideTeam, *this, &ZuzidUrozManager::RPC_DivideTeam);
        own->Register(MatchCalls::InformGameResult, *this, &ZuzidUrozManager::RPC_InformGameResult);
        own->Register(MatchCalls::AdjustMoveSpeed, *this, &ZuzidUrozManager::RPC_AdjustMoveSpeed);
    }
}

void ZuzidUrozManager::Start() { Initialize(); }

void ZuzidUrozManager::OnDestroy() {
    // Another controller may have taken the slot since; it must stay there when this one goes.
    if (Engine::Slot<ZuzidUrozManager>().Get() == this) Engine::Slot<ZuzidUrozManager>().Reset();
}

void ZuzidUrozManager::Initialize() {
    Engine::Slot<ZuzidUrozManager>() = this;
    if (GameManager* manager = GameManager::Instance())
        manager->Initinalize(Qor::Game::GameMode::Normal, std::make_unique<ZuzidUrozMode>());
    InitPlayer();
    if (CurState() != GameState::WaitForPersons) SetCurState(GameState::WaitForPersons);
    view = GetComponent<Net::NetworkView>();
}

void ZuzidUrozManager::Update() {
    CheckGameStart();
    UpdateGameState();
    UpdateGameTimer();
    ApplyLateRoles();
}

void ZuzidUrozManager::UpdateGameState() {
    // Other clients leave here, so the two countdowns and the round check have a single writer.
    if (!Client().IsMasterClient()) return;
    switch (CurState()) {
        case GameState::EnterArenaCountdown: UpdateEnterArenaCountdown(); break;
        case GameState::RoundStartCountdown: UpdateRoundStartCountdown(); break;
        case GameState::RoundRunning: UpdateRoundRunning(); break;
        default: break;
    }
}

// ---- start check and countdowns ----------------------------------------------------------------

void ZuzidUrozManager::CheckGameStart() {
    Net::NetworkClient& client = Client();
    const Net::Room* room = client.CurrentRoom();
    // The wait for players is the master's work too, and it stops as soon as the phase moves on.
    if (!room || !client.IsMasterClient() || CurState() != GameState::WaitForPersons) return;
    const int n = room->playerCount();
    int& prePlayerCount = NetworkLobby::LobbyManager::prePlayerCount();
    // A full room has nobody left to wait for, so the pending wait is dropped and the countdown
    // starts at once.
    if (n >= GameUtil::MaxPlayersPerRoom()) {
        CancelInvoke("WaitForMorePlayers");
        DoEnterArenaCountdown();
    } else if (n >= GameUtil::StartPlayersPerRoom()) {
        // Only a rise in the player count starts the wait, and each further arrival starts it
        // anew. Without this test the wait would restart every frame and never run out.
        if (prePlayerCount < n) {
            prePlayerCount = n;
            CancelInvoke("WaitForMorePlayers");
            Invoke("WaitForMorePlayers", GameUtil::WaitForMorePlayersTime, [this] { WaitForMorePlayers(); });
        }
        // Follows the count down when someone leaves, so the next arrival is a rise again. For a
        // count of 5, 4, 5 the stored number drops to 4, and the return to 5 restarts the wait.
        if (prePlayerCount > n) prePlayerCount = n;
    } else {
        if (!room->isOpen()) client.SetRoomOpen(true);
        // Too few players for a start: the wait ends here, and the next fourth player starts a new one.
        if (IsInvoking("WaitForMorePlayers")) {
            CancelInvoke("WaitForMorePlayers");
            world().log().Info("start wait cancelled: " + std::to_string(n) + " players");
        }
        // Remembering the low count makes reaching the start number a rise: were that number 4, a
        // stored 3 followed by 4 players would start the wait.
        prePlayerCount = n;
    }
}

void ZuzidUrozManager::WaitForMorePlayers() { DoEnterArenaCountdown(); }

void ZuzidUrozManager::DoEnterArenaCountdown() {
    // A wait that ends after the master role or the phase moved on starts nothing.
    if (!Client().IsMasterClient() || CurState() != GameState::WaitForPersons) {
        // Stays silent when the countdown is already running, as then the late call has nothing to
        // report.
        if (CurState() != GameState::EnterArenaCountdown)
            world().log().Info("enter-arena countdown not started: not master, or not waiting for players");
        return;
    }
    SetCurState(GameState::EnterArenaCountdown);
    ZuzidUrozMode::SetEnterArenaCountdown(GameUtil::EnterArenaCountdown);
}

void ZuzidUrozManager::UpdateEnterArenaCountdown() {
    std::int32_t a = ZuzidUrozMode::EnterArenaCountdown();
    enterArenaCountdownTimer += world().time().deltaTime;
    // The timer goes back to zero and drops what ran over, so a count lasts at least a second:
    // with frames of 0.4 s it falls every 1.2 s. UpdateGameTimer keeps the rest instead.
    if (enterArenaCountdownTimer >= 1.0f) {
        enterArenaCountdownTimer = 0.0f;
        a -= 1;
        ZuzidUrozMode::SetEnterArenaCountdown(a);
        const Net::Room* room = Client().CurrentRoom();
        // The room closes with the first second counted, so that nobody joins during the
        // countdown. The test for an open room avoids asking again every second.
        if (room && room->isOpen()) Client().SetRoomOpen(false);
    }
    // Stands outside the one-second test, so a countdown that is already at zero moves on in the
    // same frame. The next countdown is filled in here, because UpdateRoundStartCountdown reads it
    // on its first run.
    if (a <= 0) {
        SetCurState(GameState::RoundStartCountdown);
        ZuzidUrozMode::SetRoundStartCountdown(GameUtil::RoundStartCountdown);
        enterArenaCountdownTimer = 0.0f;
    }
}

void ZuzidUrozManager::UpdateRoundStartCountdown() {
    std::int32_t a = ZuzidUrozMode::RoundStartCountdown();
    roundStartCountdownTimer += world().time().deltaTime;
    if (roundStartCountdownTimer >= 1.0f) {
        roundStartCountdownTimer = 0.0f;
        a -= 1;
        ZuzidUrozMode::SetRoundStartCountdown(a);
    }
    // Both time values are set on the way into the round. UpdateRoundRunning only lowers the
    // second one and would otherwise count down from whatever it held before.
    if (a <= 0) {
        SetCurState(GameState::RoundRunning);
        ZuzidUrozMode::SetGameRunningTime(GameUtil::DaybreakTime);
        // The running-time counter starts at the round length, so each round check lowers it to
        // the time that remains.
        ZuzidUrozMode::SetpreGameRunningTime(GameUtil::DaybreakTime);
        roundStartCountdownTimer = 0.0f;
    }
}

// ---- round check and clock ---------------------------------------------------------------------

void ZuzidUrozManager::UpdateRoundRunning() {
    const std::int32_t r = ZuzidUrozMode::preGameRunningTime();
    gameRunningTime += world().time().deltaTime;
    // The counter and the check for living humans both wait for a full second, so the last death
    // can go unnoticed for up to about that long.
    if (gameRunningTime < 1.0f) return;
    gameRunningTime = 0.0f;
    ZuzidUrozMode::SetpreGameRunningTime(r - 1);
    if (world().log().Writes(Engine::LogLevel::Info))
        world().log().Info("remaining time " + std::to_string(r - 1));
    // An empty Humans list also means that nobody is alive, so the teams have to be handed out
    // before the first check or the round ends with it.
    if (AnyHumanAlive()) return;
    // The wins are sent from the master client, which is what ResultSender asks of a ghost's win.
    for (const auto& ghost : Ghosts)
        if (ghost) InformGameResult(ghost->ID(), true);
    // Leaving RoundRunning also stops this method from running again, so the wins are not sent
    // anew each second.
    if (CurState() != GameState::RoundOver) SetCurState(GameState::RoundOver);
}

bool ZuzidUrozManager::AnyHumanAlive() const { return std::any_of(Humans.begin(), Humans.end(), IsAlive); }

// Counts afresh on each call and leaves the number in survivorNum as well, so that field is only
// as recent as the last call.
std::int32_t ZuzidUrozManager::GetSurvivorNum() {
    survivorNum = static_cast<std::int32_t>(std::count_if(Humans.begin(), Humans.end(), IsAlive));
    return survivorNum;
}

void ZuzidUrozManager::UpdateGameTimer() {
    // Each client counts the seconds of the round for itself. The master test comes after the
    // counting, so a client that becomes master during the round goes on from its own count.
    if (CurState() != GameState::RoundRunning) return;
    SelfGameRunningTimerFloat += world().time().deltaTime;
    if (SelfGameRunningTimerFloat < 1.0f) return;
    SelfGameRunningTimerInt += 1;
    // Keeps the part beyond the second, so the clock does not fall behind. One call counts one
    // second at most: after a frame of 2.5 s, 1.5 s stay for the following calls.
    SelfGameRunningTimerFloat -= 1.0f;
    if (!Client().IsMasterClient()) return;
    // One phase at most changes per counted second, and each limit has to be passed, not just
    // reached: were it 30, the change would come at 31. The chain begins at Gamestart, which
    // RPC_DivideTeam sets.
    switch (GhostState()) {
        case ZuzidUrozState::Gamestart:
            if (SelfGameRunningTimerInt > GameUtil::ReadyStateTime)
                SetGhostState(ZuzidUrozState::ReleaseGhost);
            break;
        case ZuzidUrozState::ReleaseGhost:
            if (SelfGameRunningTimerInt > GameUtil::SpawnKey) SetGhostState(ZuzidUrozState::ReleaseKey);
            break;
        case ZuzidUrozState::ReleaseKey:
            if (SelfGameRunningTimerInt > GameUtil::DaybreakTime) {
                SetGhostState(ZuzidUrozState::DayBreak);
                // Goes to all clients with the ghost's ID; RPC_AdjustMoveSpeed then acts only
                // where that ghost is the local character.
                for (const auto& ghost : Ghosts)
                    if (ghost && view)
                        view->Send(MatchCalls::AdjustMoveSpeed, Net::RpcTarget::All, ghost->ID());
            }
            break;
        default: break;
    }
}

void ZuzidUrozManager::GhostEnterGround() {
    Character* local = LocalCharacter();
    // Humans and characters without a role stay where they are. Each client moves just its own
    // character.
    if (!local || !local->Soul || local->Soul->isHuman()) return;
    local->transform().SetPosition(RandomSpawnPoint());
}

void ZuzidUrozManager::ChangeActiveState(bool State) {
    if (Character* local = LocalCharacter()) local->ChangeActiveState(State);
}

// ---- characters, spots and the division --------------------------------------------------------

void ZuzidUrozManager::InitPlayer() {
    Engine::PhysicsWorld& physics = world().Local<Engine::PhysicsWorld>();
    const int player = physics.LayerFromName("Player");
    // Players do not block one another, which matters where several are put on the same spot. A
    // negative number means there is no such layer.
    if (player >= 0) physics.IgnoreLayerCollision(player, player);
    // One character per player: every client would refuse a second one anyway.
    if (Character::Local()) {
        world().log().Warning("InitPlayer: the local player has a character already");
        return;
    }
    const Engine::Vector3 p = RandomWaitingPoint();
    // The order is part of the agreement with whoever reads the data of the new character: first
    // the nickname, then the skin.
    std::vector<Net::Value> data{
        Net::Value(ZLUserDataController::GetNickName()),
        Net::Value(static_cast<std::int32_t>(ZLUserDataController::GetEquipedSkinID()))};
    Engine::GameObject* created =
        Client().Instantiate(CharacterTemplate, p, Engine::kIdentityRotation, std::move(data), 0);
    if (created)
        if (GameManager* manager = GameManager::Instance())
            manager->localCharacter = created->GetComponent<Character>();
}

// Picks a spot and shifts it a little, so that players rarely land on one another. The upper bound
// of a whole-number Range is left out, as its use as an index shows, so z moves by -2, -1, 0 or 1,
// while x takes any fraction between -2 and 2. A spot at (10, 0, 5) gives x from 8 to 12 and z
// from 3 to 6. An empty list or a missing spot falls back to the origin.
Engine::Vector3 ZuzidUrozManager::RandomPointOf(const std::vector<Engine::Ref<Engine::GameObject>>& spots,
                                                const char* list) {
    if (spots.empty()) {
        world().log().Error(std::string("no ") + list + " in the scene");
        return Engine::Vector3(0.0f);
    }
    Engine::Random& random = world().rulesRandom();
    const auto& spot = spots[static_cast<std::size_t>(random.Range(0, static_cast<int>(spots.size())))];
    const float x = random.Range(-2.0f, 2.0f);
    const int z = random.Range(-2, 2);
    const Engine::Vector3 base = spot ? spot->transform().position() : Engine::Vector3(0.0f);
    return base + Engine::Vector3(x, 0.0f, static_cast<float>(z));
}

Engine::Vector3 ZuzidUrozManager::RandomWaitingPoint() { return RandomPointOf(WaitingRooms, "WaitingRooms"); }
Engine::Vector3 ZuzidUrozManager::RandomSpawnPoint() { return RandomPointOf(SpawnPoints, "SpawnPoints"); }
Engine::Vector3 ZuzidUrozManager::GhostSpawnPoint() {
    return RandomPointOf(GhostJailPoints, "GhostJailPoints");
}

// Draws the ghosts first and spreads the rest over three equal teams. Ten players give 10 / 4 = 2
// ghosts and 8 humans, so each team has (8 + 2) / 3 = 3 places; the teams are filled in turn, and
// the last gets two players and one NoPlayer. TeamDivision::Check recomputes the same numbers on
// arrival, so a change to the sums here has to be made there too.
void ZuzidUrozManager::RandomTeam() {
    if (divided_) {
        world().log().Info("RandomTeam: the room was divided already");
        return;
    }
    if (SpawnPoints.size() < GameUtil::TeamCount) {
        world().log().Error("RandomTeam: fewer than three spawn spots");
        return;
    }
    // Set only after the spawn spots were found sufficient, so a call that failed on them can be
    // repeated.
    divided_ = true;
    Engine::Random& random = world().rulesRandom();
    std::vector<std::int32_t> pool = PlayersWithACharacter();
    std::vector<std::int32_t> ghostIds;
    const int ghosts = TeamDivision::GhostCountFor(static_cast<int>(pool.size()));
    for (int i = 0; i < ghosts && !pool.empty(); ++i)
        ghostIds.push_back(TakeAt(pool, random.Range(0, static_cast<int>(pool.size()))));
    const int s = (static_cast<int>(pool.size()) + GameUtil::TeamCount - 1) / GameUtil::TeamCount;
    std::vector<std::vector<std::int32_t>> playerIds(GameUtil::TeamCount);
    for (auto& team : playerIds)
        for (int i = 0; i < s; ++i)
            team.push_back(pool.empty() ? TeamDivision::NoPlayer
                                        : TakeAt(pool, random.Range(0, static_cast<int>(pool.size()))));
    // Each team takes its index out of the list, which keeps the three spots distinct as Check
    // demands. The test for three spots above keeps the list from running empty.
    std::vector<std::int32_t> indices;
    for (std::size_t i = 0; i < SpawnPoints.size(); ++i) indices.push_back(static_cast<std::int32_t>(i));
    std::vector<std::int32_t> spawn;
    for (int t = 0; t < GameUtil::TeamCount; ++t)
        spawn.push_back(TakeAt(indices, random.Range(0, static_cast<int>(indices.size()))));
    if (view) view->Send(MatchCalls::DivideTeam, Net::RpcTarget::All, ghostIds, playerIds, spawn);
    // Has to follow the send, because the prop counts come from Humans, which RPC_DivideTeam
    // fills.
    CreateItems();
}

void ZuzidUrozManager::RPC_DivideTeam(std::vector<std::int32_t> GhostIDs,
                                      std::vector<std::vector<std::int32_t>> PlayerIds,
                                      std::vector<std::int32_t> TeamSpawnPoint,
                                      const Net::MessageInfo& info) {
    // The sender and this client must agree on the number of spawn spots, as the indices are
    // tested against the local list.
    if (auto error = TeamDivision::Check(GhostIDs, PlayerIds, TeamSpawnPoint, SpawnPoints.size())) {
        info.Refuse(Net::CallRefusal::BadValue, *error);
        return;
    }
    TeamDivision& division = TeamDivision::Current();
    if (!division.Record(std::move(GhostIDs), std::move(PlayerIds), std::move(TeamSpawnPoint))) {
        info.Refuse(Net::CallRefusal::Repeated, "the room was divided already");
        return;
    }
    // ApplyRole appends to both lists, so they start empty.
    Ghosts.clear();
    Humans.clear();
    const std::vector<Character*> list = Character::Characters();
    // IDs whose character is not here yet are passed over; ApplyLateRoles picks them up from the
    // record.
    for (std::int32_t id : division.ghostIds())
        if (Character* c = Character::Find(id)) ApplyRole(*c);
    for (int t = 0; t < GameUtil::TeamCount; ++t)
        for (std::int32_t id : division.team(t))
            if (Character* c = Character::Find(id)) ApplyRole(*c);
    // Setup runs in a pass of its own, after the characters present have their roles, so none is
    // set up while Ghosts and Humans are still being filled.
    for (Character* c : list)
        if (c->Soul) c->Soul->Setup();
    MoveLocalHumanToTeamSpot();
    if (Client().IsMasterClient()) SetGhostState(ZuzidUrozState::Gamestart);
}

// Gives a character its soul and its place in Ghosts or Humans, once per ID. A second call changes
// nothing, which keeps a soul in use from being replaced and a character from being listed twice.
// Setup is left to the caller.
void ZuzidUrozManager::ApplyRole(Character& character) {
    const auto role = TeamDivision::Current().RoleOf(character.ID());
    if (!role || std::find(assigned_.begin(), assigned_.end(), character.ID()) != assigned_.end()) return;
    assigned_.push_back(character.ID());
    if (role->isGhost) {
        character.Soul = std::make_unique<Qor::Character::GhostSoul>(character);
        Ghosts.emplace_back(character);
    } else {
        auto human = std::make_unique<Qor::Character::HumanSoul>(character);
        // The team and the set-up mark are in place before the soul is handed over, so they are
        // there when the caller runs Setup.
        human->TeamId = role->teamId;
        human->hasSetup = true;
        character.Soul = std::move(human);
        Humans.emplace_back(character);
    }
}

void ZuzidUrozManager::ApplyLateRoles() {
    if (!TeamDivision::Current().divided()) return;
    // A copy, as giving a role may change the list; kept between frames so that it allocates once.
    const std::vector<Character*>& characters = Character::Characters();
    charactersSeen_.assign(characters.begin(), characters.end());
    for (Character* c : charactersSeen_) {
        if (std::find(assigned_.begin(), assigned_.end(), c->ID()) != assigned_.end()) continue;
        if (!TeamDivision::Current().RoleOf(c->ID())) continue;
        ApplyRole(*c);
        // The soul is there for certain: the two tests above rule out both cases in which
        // ApplyRole returns without giving one.
        c->Soul->Setup();
        world().log().Info("character " + std::to_string(c->ID()) +
                           " arrived after the division: role given");
        // The local player's character can be late as well, and then the move made by
        // RPC_DivideTeam found nobody to move.
        if (c->IsMine()) MoveLocalHumanToTeamSpot();
    }
}

// Puts the local human exactly on the team's spot, without the random shift of RandomPointOf, so
// teammates share one point. It needs the soul, so it comes after ApplyRole.
void ZuzidUrozManager::MoveLocalHumanToTeamSpot() {
    Character* local = LocalCharacter();
    if (IsGhost || !local || !local->Soul || !local->Soul->isHuman()) return;
    const auto role = TeamDivision::Current().RoleOf(local->ID());
    const int team = role && !role->isGhost ? role->teamId : 0;
    const auto index = static_cast<std::size_t>(TeamDivision::Current().teamSpawnPoint(team));
    if (index < SpawnPoints.size() && SpawnPoints[index])
        local->transform().SetPosition(SpawnPoints[index]->transform().position());
}

bool ZuzidUrozManager::divided() const { return TeamDivision::Current().divided(); }

// ---- props -------------------------------------------------------------------------------------

void ZuzidUrozManager::CreateItems() {
    // A copy, since each prop takes its spot out of the list: no two props share a spot, and
    // PropPoints stays whole.
    std::vector<Engine::Ref<Engine::GameObject>> spots = PropPoints;
    // The key goes first, so it gets its draw even when there are more props than spots. Once the
    // list is empty, the remaining props are left out.
    ScatterProp(KeyPropTemplate, spots);
    const int humans = static_cast<int>(Humans.size());
    const std::pair<const char*, float> kinds[] = {{CameraPropTemplate, GameUtil::CameraCoefficient},
                                                   {CandlePropTemplate, GameUtil::CandleCoefficient},
                                                   {CrossPropTemplate, GameUtil::CrossCoefficient}};
    for (const auto& [path, coefficient] : kinds)
        for (int i = 0; i < GameUtil::PropCount(coefficient, humans); ++i) ScatterProp(path, spots);
}

void ZuzidUrozManager::ScatterProp(const char* templatePath,
                                   std::vector<Engine::Ref<Engine::GameObject>>& spots) {
    if (spots.empty()) return;
    const Engine::Ref<Engine::GameObject> spot =
        TakeAt(spots, world().rulesRandom().Range(0, static_cast<int>(spots.size())));
    // The entry has been taken out by now, so an empty reference costs the prop its place and no
    // other spot is tried.
    if (!spot) return;
    Client().InstantiateRoomObject(templatePath, spot->transform().position(), spot->transform().rotation(),
                                   {}, 0);
}

// ---- results and speeds ------------------------------------------------------------------------

void ZuzidUrozManager::InformGameResult(std::int32_t Id, bool Win) {
    if (view) view->Send(MatchCalls::InformGameResult, Net::RpcTarget::All, Id, Win);
}

void ZuzidUrozManager::RPC_InformGameResult(std::int32_t Id, bool Win, const Net::MessageInfo& info) {
    // The first result of a player stands: a win that arrives after a loss is refused and shows
    // nothing.
    if (!results_.emplace(Id, Win).second) {
        info.Refuse(Net::CallRefusal::Repeated, "player " + std::to_string(Id) + " has its result already");
        return;
    }
    // A key at the gate ends the round for everyone.
    if (MatchCalls::IsKeyResult(info, Id, Win) && Client().IsMasterClient() &&
        CurState() == GameState::RoundRunning)
        SetCurState(GameState::RoundOver);
    Character* local = LocalCharacter();
    // Every client records the result, but only the player it names sees it and has its
    // character's active state switched.
    if (!local || local->ID() != Id) return;
    if (MatchWindow* window = MatchWindow::Find()) window->ShowResult(Win);
    ChangeActiveState(false);
}

bool ZuzidUrozManager::IsTeamMate(std::int32_t id) const {
    return std::any_of(TeamMates.begin(), TeamMates.end(),
                       [id](const auto& mate) { return mate && mate->ID() == id; });
}

void ZuzidUrozManager::RPC_AdjustMoveSpeed(std::int32_t Id) {
    Character* local = LocalCharacter();
    if (local && local->ID() == Id) local->SetMoveSpeed(GameUtil::SlowDownSpeed);
}

// ---- attack lock -------------------------------------------------------------------------------

void ZuzidUrozManager::LockAttackTimer(float Time) {
    Engine::Ref<ZuzidUrozManager> self(this);
    ClockTimer& timer = ClockTimer::GetTimer(
        transform(), "AttackLock", GameUtil::GhostAttackCD, false,
        [self] {
            if (self) self->canAttack = false;
        },
        [self] {
            if (self) self->canAttack = true;
        });
    timer.ResetTimer(Time);
}

// ---- punch -------------------------------------------------------------------------------------

void ZuzidUrozManager::TryAttack() {
    if (!canAttack) return;
    Character* c = LocalCharacter();
    if (!c || !c->Soul || c->IsDead() || (c->statusProcessor && c->statusProcessor->IsFainted())) return;
    // Sound and animation go out to all clients, while the movement of the fists below is played
    // on this one only.
    if (c->networkView) {
        c->networkView->Send(CharacterCalls::PlayAudio, Net::RpcTarget::All,
                             Qor::Character::PlayerAudioType::Punch);
        c->networkView->Send(CharacterCalls::AnimatorTrigger, Net::RpcTarget::All, "Punch");
    }
    LockAttackTimer(-1.0f);
    MatchJournal::Write("punch", {{"actor", c->ID()}});
    auto& tweens = world().Local<Engine::TweenManager>();
    for (const auto& fist : c->Soul->fists) {
        if (!fist) continue;
        Engine::Transform& t = fist.component()->transform();
        // The last punch's push and its way back end at once, so the fist starts from its rest.
        while (tweens.CompleteAll(t) > 0) {
        }
        // Read after the old tweens are finished. With a rest of 0.2 and a reach of 0.5 the fist
        // goes to 0.7 and back to 0.2; read in mid-punch, 0.7 would become the new rest and the
        // fist would creep forward.
        const float rest = t.localPosition().z;
        const Engine::Ref<Engine::Component> ref(fist.component());
        // The push is relative to the present place, the way back goes to the stored rest. The
        // reference is tested first, as the fist may be gone when the push ends.
        tweens.MoveLocalZ(
            t, FistReach,
            {.duration = FistTime, .delay = FistDelay, .relative = true, .onComplete = [ref, rest, &tweens] {
                 if (ref) tweens.MoveLocalZ(ref->transform(), rest, {.duration = FistTime});
             }});
    }
    c->Soul->Attack();
}

// ---- camera shot -------------------------------------------------------------------------------

void ZuzidUrozManager::CameraShoot() {
    LockAttackTimer(-1.0f);
    if (Character* c = LocalCharacter(); c && c->networkView)
        c->networkView->Send(CharacterCalls::PlayAudio, Net::RpcTarget::All,
                             Qor::Character::PlayerAudioType::Camera);
    // The window runs the action later, when the screen is white, and the controller may be gone
    // by then.
    const Engine::Ref<ZuzidUrozManager> self(this);
    MatchWindow* window = MatchWindow::Find();
    // With no window there is no flash to wait for, so the picture is taken at once and a run
    // without an interface still catches ghosts.
    if (!window) {
        CameraShutter();
        return;
    }
    window->WhitwMask([self] {
        if (self) self->CameraShutter();
    });
}

// A monitor the player is watching comes before the character's own camera, so a shot catches what
// is on the screen.
Engine::Camera* ZuzidUrozManager::ShooterView() const {
    if (const MonitorManager* monitors = MonitorManager::Instance())
        if (Engine::Camera* watched = monitors->WatchedView()) return watched;
    Character* c = LocalCharacter();
    return c ? c->characterCamera.Get() : nullptr;
}

void ZuzidUrozManager::CameraShutter() {
    const Engine::Camera* camera = ShooterView();
    if (!camera) return;
    // Goes through a copy, so catching a ghost may change Ghosts without upsetting the loop. One
    // picture can catch several ghosts, and a single marker in view is enough for each.
    for (const auto& ghost : CharacterList(Ghosts)) {
        if (!ghost) continue;
        const auto markers = ghost->gameObject().GetComponentsInChildren<IsInView>(true);
        if (std::any_of(markers.begin(), markers.end(),
                        [&](const IsInView* m) { return m->SeenBy(*camera); }))
            CameraCatchGhost(*ghost);
    }
}

void ZuzidUrozManager::CameraCatchGhost(Character& character) {
    if (auto* ghost = Qor::Character::GhostSoul::Of(&character)) ghost->TransformState(true, -1.0f);
    if (character.networkView) character.networkView->Send(CharacterCalls::Disple, Net::RpcTarget::All);
    const Character* shooter = LocalCharacter();
    // Without a local character the actor is written as 0, which is no player's ID.
    MatchJournal::Write("capture", {{"actor", shooter ? shooter->ID() : 0}, {"ghost", character.ID()}});
}

// ---- spectator view ----------------------------------------------------------------------------

void ZuzidUrozManager::TurnToThirdVision() {
    Character* c = LocalCharacter();
    if (!c) return;
    constexpr std::uint32_t kGhostLayerBit = 0x1000;  // layer 12, which the death scene took away
    // Adds the one layer and leaves the others in the mask as they are.
    if (c->characterCamera)
        c->characterCamera->SetCullingMask(c->characterCamera->cullingMask() | kGhostLayerBit);
    if (c->ModelRoot)
        if (auto* turn = c->ModelRoot->GetComponent<Engine::TurnTowardCamera>()) turn->SetEnabled(false);
    for (auto* part : c->gameObject().GetComponentsInChildren<Qor::Character::SkinTransparentControl>(true))
        part->gameObject().SetActive(true);
    // The camera's parent is moved, not the camera, so the camera keeps its own place relative to
    // it.
    if (c->CameraRoot)
        if (auto* camera = c->CameraRoot->GetComponentInChildren<Engine::Camera>(true))
            if (Engine::Transform* pivot = camera->transform().parent())
                pivot->SetLocalPosition(Engine::Vector3(0.0f, 0.0f, -SpectatorDistance));
    const int playerLayer = world().Local<Engine::PhysicsWorld>().LayerFromName("Player");
    if (c->ModelRoot && playerLayer >= 0)
        for (auto* part : c->ModelRoot->GetComponentsInChildren<Qor::Character::SkinTransparentControl>())
            if (part->gameObject().CompareTag("PlayerHand")) part->gameObject().SetLayer(playerLayer);
    // Starts the round of teammates just after the player's own place: in the list A, self, B the
    // index becomes 2, so FollowNextPlayer tries B first.
    for (std::size_t i = 0; i < TeamMates.size(); ++i)
        if (TeamMates[i] && TeamMates[i].Get() == c) {
            CameraFollowPlayerIndex = static_cast<std::int32_t>(i) + 1;
            break;
        }
    MatchJournal::Write("spectate", {{"actor", c->ID()}});
}

// CameraFollowPlayerIndex holds the place to try next, not the one being followed. With three
// teammates and an index of 2, the places 2, 0 and 1 are tried, leaving out the dead, the missing
// and the player.
void ZuzidUrozManager::FollowNextPlayer() {
    Character* c = LocalCharacter();
    const auto count = static_cast<std::int32_t>(TeamMates.size());
    // The stored index can be one past the end after the last teammate was followed, or too high
    // if the list shrank. An empty list skips the loop, so the remainder is never taken by zero.
    if (CameraFollowPlayerIndex >= count || CameraFollowPlayerIndex < 0) CameraFollowPlayerIndex = 0;
    // From the one after the followed teammate, round the list once; with nobody left the view stays.
    for (std::int32_t tries = 0; tries < count; ++tries) {
        const std::int32_t index = (CameraFollowPlayerIndex + tries) % count;
        Character* mate = TeamMates[static_cast<std::size_t>(index)].Get();
        if (!mate || mate == c || mate->IsDead()) continue;
        if (c && c->CameraRoot)
            if (auto* follow = c->CameraRoot->GetComponent<Engine::SmoothFollow>())
                follow->SetTarget(&mate->gameObject());
        if (Engine::MiniMap* map = Engine::MiniMap::Find(world(), 0)) map->SetTarget(&mate->gameObject());
        world().log().Info("following " + mate->gameObject().name());
        CameraFollowPlayerIndex = index + 1;
        return;
    }
}
