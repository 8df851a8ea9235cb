/*
 * Runs matching as a chain of service callbacks, where the join and creation requests each arm a
 * named timer that falls back to Connect. Connect starts a coroutine that disconnects, yields a
 * frame and connects; the connected callback then asks for a random room, and a failed join
 * creates one. While isMatching is false, connect and disconnect events are ignored, so Match sets
 * it before the first Connect.
 */
#include "network/LobbyManager.h"

#include "foundation/GameUtil.h"
#include "network/GameRoomOptions.h"
#include "network/LobbyMenu.h"
#include "network/PlayerPropertyType.h"
#include "network/RoomPropertyType.h"
#include "platform/core/InstanceSlot.h"
#include "platform/core/World.h"
#include "platform/net/NetworkClient.h"
#include "profile/ZLUserDataController.h"

namespace NetworkLobby {

namespace {

constexpr const char* kJoinRandomRoomTimeOut = "JoinRandomRoomTimeOut";
constexpr const char* kCreateRoomTimeOut = "CreateRoomTimeOut";
constexpr const char* kOnDisconnectedTimeOut = "OnDisconnectedTimeOut";
constexpr const char* kMatchTimeOver = "MatchTimeOver";

struct Counts {
    int prePlayerCount = 0;
};

Net::NetworkClient& ClientOf(Engine::World& world) { return world.Local<Net::NetworkClient>(); }

}  // namespace

LobbyManager* LobbyManager::mInstance() { return Engine::Slot<LobbyManager>().Get(); }

int& LobbyManager::prePlayerCount() { return Engine::World::Current().Local<Counts>().prePlayerCount; }

void LobbyManager::Awake() {
    // Play is quiet: the developer log goes silent. The match timeline and the messages a user
    // must see are written to their own channels and are not touched.
    world().log().SetEnabled(false);
    Net::NetworkClient& client = ClientOf(world());
    client.Disconnect();  // a connection left from the last room
    client.AddCallbackTarget(*this);
    Engine::Slot<LobbyManager>() = this;
    if (Engine::GameObject* knockout = world().Find("KnockoutModeManager")) world().DestroyImmediate(*knockout);
}

void LobbyManager::OnDestroy() {
    ClientOf(world()).RemoveCallbackTarget(*this);
    // A newer lobby may hold the slot by now; resetting it then would leave mInstance null while
    // that lobby lives.
    if (Engine::Slot<LobbyManager>().Get() == this) Engine::Slot<LobbyManager>().Reset();
}

void LobbyManager::Match() {
    if (isMatching) return;
    isMatching = true;
    prePlayerCount() = 0;
    Connect();
    Invoke(kMatchTimeOver, MatchTimeOut, [this] { ShowCancelButton(); });
}

void LobbyManager::CancelDisconnect() {
    // Cleared before Disconnect, so that the resulting OnDisconnected arms no reconnect timer.
    isMatching = false;
    StopCoroutine(connectRoutine_);
    connectRoutine_ = 0;
    ClientOf(world()).Disconnect();
    CancelInvokes();
}

void LobbyManager::Connect() {
    StopCoroutine(connectRoutine_);
    connectRoutine_ = StartCoroutine(ConnectRoutine());
}

Engine::Routine LobbyManager::ConnectRoutine() {
    ClientOf(world()).Disconnect();
    co_await Engine::NextFrame{};
    connectRoutine_ = 0;
    Net::NetworkClient& client = ClientOf(world());
    client.settings().appVersion = GameUtil::GameVersion;
    client.ConnectUsingSettings();
}

void LobbyManager::JoinRandomRoomAndTimeOut() {
    Invoke(kJoinRandomRoomTimeOut, MaxWaitTimeForJoinRandomRoom, [this] { Connect(); });
    Net::PropertyTable expected;
    // Key and integer kind must match what GameRoomOptions::Create stores in new rooms, or the
    // filter finds none of them.
    expected.Set(RoomPropertyType::GameMode, Net::Value(static_cast<std::int32_t>(gameMode)));
    ClientOf(world()).JoinRandomRoom(expected, 0);
}

void LobbyManager::CancelInvokes() {
    CancelInvoke(kJoinRandomRoomTimeOut);
    CancelInvoke(kCreateRoomTimeOut);
    CancelInvoke(kOnDisconnectedTimeOut);
}

void LobbyManager::ShowCancelButton() {
    if (LobbyMenu* menu = world().FindObjectOfType<LobbyMenu>(true)) menu->OnShowCancelBtn();
}

void LobbyManager::OnConnectedToMaster() {
    if (isMatching) JoinRandomRoomAndTimeOut();
}

void LobbyManager::OnDisconnected(Net::DisconnectCause) {
    if (!isMatching) return;
    Invoke(kOnDisconnectedTimeOut, MaxWaitTimeForOnDisconnect, [this] {
        // ConnectRoutine's own Disconnect can arm this timer too, so by the time it fires the
        // client may be back online; it reconnects only when still offline and matching.
        if (!ClientOf(world()).IsConnected() && isMatching) Connect();
    });
}

void LobbyManager::OnJoinedRoom() {
    // Comes first because a join or creation timer left running would call Connect, which starts
    // by disconnecting from the room just joined.
    CancelInvokes();
    Net::NetworkClient& client = ClientOf(world());
    client.SetNickName(ZLUserDataController::GetNickName());
    Net::PropertyTable ping;
    ping.Set(PlayerPropertyType::Ping, Net::Value(static_cast<std::int32_t>(client.GetPing())));
    client.SetPlayerProperties(client.LocalActorNumber(), ping);
    // Each client loads the match scene itself; the room's objects wait until it is in place.
    if (gameMode == Qor::Game::GameMode::None) client.LoadLevel("Room");
}

// Any failure code leads to a new room. The join timer has to go first: a refusal after 6 s would
// leave 9 s on it, less than the 10 s the creation is given.
void LobbyManager::OnJoinRandomFailed(int, const std::string&) {
    CancelInvokes();
    Invoke(kCreateRoomTimeOut, MaxWaitTimeForCreateRoom, [this] { Connect(); });
    ClientOf(world()).CreateRoom({}, GameRoomOptions::Create(gameMode));
}

void LobbyManager::OnJoinRoomFailed(int, const std::string&) { ShowCancelButton(); }

// The creation timer keeps running, so the lobby still reconnects when its 10 s end unless the
// player cancels first.
void LobbyManager::OnCreateRoomFailed(int, const std::string&) { ShowCancelButton(); }

}  // namespace NetworkLobby
