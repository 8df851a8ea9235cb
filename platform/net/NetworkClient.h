// The world's link to the room service (World::Local<Net::NetworkClient>()): connection,
// matchmaking, the current room with its players and properties, networked objects, remote calls
// and the serialization pass.
//
// Frame: OnNetworkReceive (before any Update) delivers everything that arrived: connection and
// room events, property changes, created and removed objects, remote calls, state reads.
// OnNetworkSend (after LateUpdate) runs the serialization pass when it is due and sends what was
// queued during the frame as one batch, so the writes of one frame reach the service together.
//
// Rules game code may rely on:
// - a remote call to All or AllBuffered runs on the sender at once, inside the send;
// - a property write is visible, to the writer too, only when the service echoes it;
// - a joiner has the room's objects and buffered calls before its first frame in the room (when
//   the room's scene is loaded with LoadLevel, right after that scene is in place);
// - outside a room, room operations do nothing but write a log line.
//
// Client states:
//   Disconnected -Connect-> Connecting -link up, Hello-> Authenticating -Welcome-> ConnectedToMaster
//   ConnectedToMaster -Join/Create-> Joining -JoinedRoom-> InRoom -LeaveRoom-> Leaving -LeftRoom->
//   ConnectedToMaster. Disconnect, a refusal of Hello or a lost link: Disconnected, from any state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FrameHook.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/net/CallIds.h"
#include "platform/net/CallbackTargets.h"
#include "platform/net/Inbox.h"
#include "platform/net/NetworkView.h"
#include "platform/net/Outbox.h"
#include "platform/net/PropertyTable.h"
#include "platform/net/RefusalRecord.h"
#include "platform/net/Room.h"
#include "platform/net/RoomOptions.h"
#include "platform/net/ViewRegistry.h"
#include "platform/net/transport/ClientTransport.h"

namespace Net {

class SerializeStream;

enum class ClientState : std::uint8_t {
    Disconnected,
    Connecting,
    Authenticating,
    ConnectedToMaster,
    Joining,
    InRoom,
    Leaving,
};

const char* ToString(ClientState state);

struct ServerSettings {
    std::string appVersion;      // only clients with the same version meet
    int serializationRate = 10;  // serialization passes per second, 1..60
    float pingInterval = 1.0f;   // seconds between round-trip measurements
};

class NetworkClient final : public Engine::FrameHook {
public:
    explicit NetworkClient(Engine::World& world);
    ~NetworkClient() override;
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    // ---- link and settings
    // The link the client connects through (the loopback service, ENet); replacing it disconnects.
    void SetTransport(std::unique_ptr<ClientTransport> transport);
    ClientTransport* transport() const { return transport_.get(); }
    ServerSettings& settings() { return settings_; }
    const ServerSettings& settings() const { return settings_; }
    void SetSerializationRate(int passesPerSecond);

    // ---- connection
    // Connects with the settings' application version; false (and a log line) when not
    // disconnected or there is no transport.
    bool ConnectUsingSettings();
    // Closes the connection at once; OnLeftRoom (when in a room) and OnDisconnected follow at the
    // next network receive.
    void Disconnect();
    ClientState state() const { return state_; }
    // Welcomed by the service: in the lobby or in a room.
    bool IsConnected() const;
    // Connected and free to ask for a room.
    bool IsConnectedAndReady() const { return state_ == ClientState::ConnectedToMaster; }
    bool InRoom() const { return state_ == ClientState::InRoom; }
    // The last measured round trip to the service in milliseconds (0 before the first).
    int GetPing() const { return ping_; }

    // The local player's name; it reaches the others through the service.
    void SetNickName(std::string nickName);
    const std::string& NickName() const { return nickName_; }

    // ---- matchmaking; false (and a log line) unless IsConnectedAndReady
    // The oldest open, visible room whose lobby-visible properties equal every expected one.
    bool JoinRandomRoom(const PropertyTable& expectedProperties = {}, std::int32_t expectedMaxPlayers = 0);
    // An empty name lets the service choose a unique one.
    bool CreateRoom(std::string roomName, const RoomOptions& options);
    bool JoinRoom(std::string roomName);
    bool LeaveRoom();

    // ---- the room; null or empty when not in a room
    const Room* CurrentRoom() const { return room_ ? &*room_ : nullptr; }
    const Player* LocalPlayer() const;
    std::int32_t LocalActorNumber() const { return room_ ? localActor_ : 0; }
    const Player* GetPlayer(std::int32_t actorNumber) const;
    // Every player by actor number, the local one included.
    const std::vector<const Player*>& PlayerList() const;
    std::vector<const Player*> PlayerListOthers() const;
    bool IsMasterClient() const;
    const Player* MasterClient() const;
    // Asks the service to make another player master; the service refuses unless this client is
    // master. OnMasterClientSwitched follows on every client.
    bool SetMasterClient(std::int32_t actorNumber);
    // Asks the service to write properties; they change here, too, only when it echoes them.
    bool SetRoomProperties(const PropertyTable& properties);
    // The same for one key, written straight into the message.
    bool SetRoomProperty(std::string_view key, const Value& value);
    bool SetPlayerProperties(std::int32_t actorNumber, const PropertyTable& properties);
    // Master client only (the service refuses others); the flags change when it echoes them.
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);

    // Loads a scene of the room: from this call on, what arrived waits for the next frame, when the
    // scene is in place (so objects of the room are not built into the scene that is going away).
    // A scene loaded with World::LoadScene instead takes the room's objects down with it.
    bool LoadLevel(std::string_view sceneName);

    // ---- networked objects
    // Builds a template on every client, owned by the local player. Null (and a log line) when not
    // in a room, for an unknown path, or when the template holds no network view.
    Engine::GameObject* Instantiate(std::string_view templatePath, const Engine::Vector3& position,
                                    const Engine::Quaternion& rotation, std::vector<Value> data = {},
                                    std::int32_t group = 0);
    // The same, owned by the room: master client only; the object outlives its creator.
    Engine::GameObject* InstantiateRoomObject(std::string_view templatePath, const Engine::Vector3& position,
                                              const Engine::Quaternion& rotation,
                                              std::vector<Value> data = {}, std::int32_t group = 0);
    // Removes a networked object on every client: its owner, or the master for a room object.
    bool Destroy(Engine::GameObject& object);
    NetworkView* GetView(std::int32_t viewId) const { return views_.Find(viewId); }

    // ---- refused remote calls
    // The calls this client refused lately, with the reason (see NetworkView::Execute).
    const RefusalRecord& refusals() const { return refusals_; }
    RefusalRecord& refusals() { return refusals_; }

    // ---- events
    // The component hears every callback interface it implements (ConnectionCallbacks,
    // MatchmakingCallbacks, InRoomCallbacks) until it is removed or destroyed.
    void AddCallbackTarget(Engine::Component& target) { callbacks_.Add(target); }
    void RemoveCallbackTarget(const Engine::Component& target) { callbacks_.Remove(target); }

    // Sends everything queued now instead of at the end of the frame.
    void SendAllOutgoingCommands();

    void OnNetworkReceive() override;
    void OnNetworkSend() override;

private:
    friend class NetworkView;
    struct Creation;

    // Views
    void AdoptView(NetworkView& view, std::int32_t sceneViewId);
    void ForgetView(const NetworkView& view) { views_.Remove(view); }
    void SendRpc(NetworkView& view, std::string_view method, RpcTarget target, std::vector<Value> args);
    bool IsController(const NetworkView& view) const;
    std::int32_t ControllerOf(const NetworkView& view) const;
    // The one place a call is refused: one log line, one entry in the record.
    void RefuseCall(std::string_view call, std::int32_t viewId, std::int32_t sender, CallRefusal reason,
                    std::string_view detail);

    // Objects
    Engine::GameObject* CreateOwnObject(std::string_view templatePath, const Engine::Vector3& position,
                                        const Engine::Quaternion& rotation, std::vector<Value> data,
                                        std::int32_t group, bool roomOwned);
    NetworkView* Build(Creation& creation, const Engine::Vector3& position,
                       const Engine::Quaternion& rotation);
    void DestroyLocally(NetworkView& view);
    void DestroyObjectsOf(std::int32_t actor);
    void DestroyRoomObjects();

    // Link
    void PollTransport();
    void EndConnection(DisconnectCause cause, bool deferCallbacks);
    void LeaveRoomState(bool notify);
    Wire::ClientMessage& Queue() { return outbox_.Add(); }
    void SendPing();
    std::uint64_t NowMs() const;
    void RunSerializationPass();
    // Hands the stream to each observer of the view in turn; `sender` writes the state (or is us).
    void CallObservers(NetworkView& view, SerializeStream& stream, std::int32_t sender);
    bool RequireRoom(std::string_view what) const;
    bool RequireLobby(std::string_view what) const;

    // Incoming, one handler per message kind
    void Handle(const Wire::ServerMessage& m);
    void OnWelcome(const Wire::Welcome& m);
    void OnHelloRefused(const Wire::HelloRefused& m);
    void OnPong(const Wire::Pong& m);
    void OnRefused(const Wire::Refused& m);
    void OnJoinedRoom(const Wire::JoinedRoom& m);
    void OnRoomRequestFailed(const Wire::RoomRequestFailed& m);
    void OnLeftRoom();
    void OnPlayerJoined(const Wire::PlayerJoined& m);
    void OnPlayerLeft(const Wire::PlayerLeft& m);
    void OnMasterChanged(const Wire::MasterChanged& m);
    void OnRoomPropertiesChanged(const Wire::RoomPropertiesChanged& m);
    void OnPlayerPropertiesChanged(const Wire::PlayerPropertiesChanged& m);
    void OnNicknameChanged(const Wire::NicknameChanged& m);
    void OnRoomFlagsChanged(const Wire::RoomFlagsChanged& m);
    void OnObjectCreated(const Wire::NetworkObject& m);
    void OnObjectDestroyed(const Wire::ObjectDestroyed& m);
    void OnCallNamed(const Wire::CallNamed& m);
    void OnRemoteCall(std::int32_t sender, const Wire::RemoteCall& m);
    void OnStateUpdate(std::int32_t sender, const Wire::StateUpdate& m);

    template <class I, class F>
    void Notify(std::string_view what, F&& f) {
        callbacks_.Each<I>(world_, what, std::forward<F>(f));
    }
    Engine::EngineLog& log() { return world_.log(); }

    Engine::World& world_;
    std::unique_ptr<ClientTransport> transport_;
    ServerSettings settings_;
    ClientState state_ = ClientState::Disconnected;
    std::string nickName_;
    Wire::RoomRequest pendingRequest_ = Wire::ROOM_REQUEST_NONE;
    std::optional<Room> room_;
    std::int32_t localActor_ = 0;
    CallIds callIds_;  // the room's

    Inbox inbox_;
    std::vector<ReceivedPacket> packets_;  // one poll's packets, kept for their room
    Outbox outbox_;
    ViewRegistry views_;
    std::vector<Engine::Ref<NetworkView>> serializing_;  // the views of a serialization pass
    std::vector<Value> streamValues_;  // the values of the state being read or written, kept for their room
    PropertyTable changedProperties_;  // the keys of the last properties changed, kept for their room
    CallbackTargets callbacks_;
    RefusalRecord refusals_;
    Creation* creating_ = nullptr;                 // the object being built, whose view takes its id
    std::vector<std::function<void()>> deferred_;  // events of a Disconnect, for the next receive
    bool levelLoading_ = false;
    std::optional<DisconnectCause> linkLost_;

    std::uint64_t flushes_ = 0;
    std::string helloNickName_;  // the name the service was greeted with
    float serializationTimer_ = 0.0f;
    float pingTimer_ = 0.0f;
    int ping_ = 0;
};

}  // namespace Net
