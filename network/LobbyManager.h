// The lobby of the main menu: from the match button to a room. It connects with the game version,
// joins a random room of the game mode or creates one (GameRoomOptions), publishes the nickname and
// the ping, and loads "Room". Every step is watched: a join that is not answered in 15 s or a
// creation in 10 s reconnects from scratch; a connection lost while matching is picked up 15 s
// later; 20 s after the match button (and whenever the service refuses a room) the menu offers its
// cancel button. Matching goes on until a room is joined or the player cancels.
//
// States: Idle -Match-> Connecting -connected-> Joining (15 s) -no room-> Creating (10 s)
//         Joining/Creating -joined-> In room (loads "Room"); a time-out -> Connecting;
//         CancelDisconnect -> Idle from any state.
#pragma once

#include <string>

#include "foundation/GameMode.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/net/ConnectionCallbacks.h"
#include "platform/net/MatchmakingCallbacks.h"

namespace NetworkLobby {

class LobbyManager final : public Engine::Component,
                           public Net::ConnectionCallbacks,
                           public Net::MatchmakingCallbacks {
public:
    static constexpr float MaxWaitTimeForJoinRandomRoom = 15.0f;
    static constexpr float MaxWaitTimeForCreateRoom = 10.0f;
    static constexpr float MaxWaitTimeForOnDisconnect = 15.0f;
    static constexpr float MatchTimeOut = 20.0f;  // until the cancel button is offered

    explicit LobbyManager(Engine::GameObject& owner) : Component(owner) {}

    // This world's lobby, or null.
    static LobbyManager* mInstance();
    // The number of players the match's start check last saw, reset to 0 when matching starts.
    // One per world; it outlives the lobby, which the match scene does not hold.
    static int& prePlayerCount();

    // The match button: starts matching once; ignored while matching.
    void Match();
    // The cancel button: stops matching, disconnects and cancels every pending step, a connect
    // waiting for its frame included.
    void CancelDisconnect();
    void OnSetGameMode(Qor::Game::GameMode playMode) { gameMode = playMode; }

    bool isMatching = false;
    // The mode asked for; nothing sets it in play, so rooms are made and matched with "a" = 0.
    Qor::Game::GameMode gameMode = Qor::Game::GameMode::None;

    void Awake() override;
    void OnDestroy() override;

    void OnConnectedToMaster() override;
    void OnDisconnected(Net::DisconnectCause cause) override;
    void OnJoinedRoom() override;
    void OnJoinRandomFailed(int returnCode, const std::string& message) override;
    void OnJoinRoomFailed(int returnCode, const std::string& message) override;
    void OnCreateRoomFailed(int returnCode, const std::string& message) override;

private:
    // Disconnects, waits one frame, then connects with the game version. A new connect replaces a
    // pending one.
    void Connect();
    Engine::Routine ConnectRoutine();
    void JoinRandomRoomAndTimeOut();
    // Cancels the join, creation and reconnect watches (the 20-s match watch stays).
    void CancelInvokes();
    void ShowCancelButton();

    Engine::RoutineId connectRoutine_ = 0;
};

}  // namespace NetworkLobby
