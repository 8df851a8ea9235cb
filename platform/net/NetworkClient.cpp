// Sections: construction and settings / connection / matchmaking / room / objects / views and
// remote calls / the frame / incoming messages.
#include "platform/net/NetworkClient.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "platform/net/ConnectionCallbacks.h"
#include "platform/net/InRoomCallbacks.h"
#include "platform/net/InstantiateCallback.h"
#include "platform/net/MatchmakingCallbacks.h"
#include "platform/net/SerializeStream.h"
#include "platform/net/ViewObserver.h"
#include "platform/net/WireValues.h"

namespace Net {

// The object being built: its view takes these numbers as it is constructed.
struct NetworkClient::Creation {
    std::int32_t viewId = 0;
    // Zero for a room object: ControllerOf then answers with whoever is master client at that
    // moment.
    std::int32_t owner = 0;
    std::int32_t creator = 0;
    bool roomOwned = false;
    std::string templatePath;
    std::vector<Value> data;
    // Empty until AdoptView meets the first view. Once it is set, further views of the template
    // are counted in extraViews and get no number.
    Engine::Ref<NetworkView> view;  // the first view the template built
    int extraViews = 0;
};

namespace {

using Kind = Wire::ServerMessage::KindCase;

// A code that the enum does not know is printed as its number, so a newer service still leaves a
// usable log line. With a detail the text reads "NAME (detail)", without one just "NAME".
std::string ErrorText(Wire::ErrorCode code, const std::string& detail) {
    const std::string name =
        Wire::ErrorCode_IsValid(code) ? Wire::ErrorCode_Name(code) : std::to_string(code);
    return detail.empty() ? name : fmt::format("{} ({})", name, detail);
}

// The service names a refused message by its field number in ClientMessage, and 0 stands for the
// whole batch. The descriptor turns the number into the field's name; an unknown 99 would read
// "message 99".
std::string ClientKindName(std::uint32_t kind) {
    if (kind == 0) return "batch";
    const auto* field = Wire::ClientMessage::descriptor()->FindFieldByNumber(static_cast<int>(kind));
    return field ? field->name() : fmt::format("message {}", kind);
}

// Both enums use the same numbers, so the cast is enough once the range is checked. A number
// outside None..Array becomes None, because proto3 enums can carry values this client does not
// know.
ValueType FromWireType(Wire::ValueType type) {
    const int n = static_cast<int>(type);
    return n >= 0 && n <= static_cast<int>(ValueType::Array) ? static_cast<ValueType>(n) : ValueType::None;
}

// Merges a change into a table: a None value removes its key, other values replace or add theirs.
// Changing {a:1, b:2} by {a:None, c:3} leaves {b:2, c:3}.
void Apply(const PropertyTable& changed, PropertyTable& table) {
    for (const auto& entry : changed) {
        if (entry.value.IsNone())
            table.Remove(entry.key);
        else
            table.Set(entry.key, entry.value);
    }
}

}  // namespace

const char* ToString(ClientState state) {
    switch (state) {
        case ClientState::Disconnected: return "Disconnected";
        case ClientState::Connecting: return "Connecting";
        case ClientState::Authenticating: return "Authenticating";
        case ClientState::ConnectedToMaster: return "ConnectedToMaster";
        case ClientState::Joining: return "Joining";
        case ClientState::InRoom: return "InRoom";
        case ClientState::Leaving: return "Leaving";
    }
    return "unknown";
}

// ---- construction and settings ----

NetworkClient::NetworkClient(Engine::World& world) : world_(world) {}

// Closes the link without EndConnection, so no callback reaches game code while the client is
// being destroyed.
NetworkClient::~NetworkClient() {
    if (transport_) transport_->Disconnect();
}

// The old connection is ended while its transport still exists. Its callbacks wait for the next
// OnNetworkReceive, by which time the new transport is in place.
void NetworkClient::SetTransport(std::unique_ptr<ClientTransport> transport) {
    Disconnect();
    transport_ = std::move(transport);
}

// The lower bound keeps OnNetworkSend from dividing by zero: 0 becomes 1, and 100 becomes 60, so
// the interval stays between 1/60 s and 1 s.
void NetworkClient::SetSerializationRate(int passesPerSecond) {
    settings_.serializationRate = std::clamp(passesPerSecond, 1, 60);
}

// ---- connection ----

bool NetworkClient::ConnectUsingSettings() {
    if (!transport_) {
        log().Error("network: cannot connect without a transport");
        return false;
    }
    // One connection at a time: a second connect would empty the queues below while the first
    // still needs them.
    if (state_ != ClientState::Disconnected) {
        log().Warning(fmt::format("network: connect ignored while {}", ToString(state_)));
        return false;
    }
    // Leftovers of an earlier connection must not mix with this one: batch numbers start afresh,
    // and Hello has to be the first message queued. It is queued by PollTransport once the link is
    // up.
    inbox_.Reset();
    outbox_.Reset();
    linkLost_.reset();
    transport_->Connect();
    state_ = ClientState::Connecting;
    return true;
}

// The state changes at once, but listeners hear of it at the next OnNetworkReceive, because game
// code may call this from the middle of its own work. Calling it while disconnected does nothing.
void NetworkClient::Disconnect() {
    if (state_ == ClientState::Disconnected) return;
    if (transport_) transport_->Disconnect();
    EndConnection(DisconnectCause::ClientDisconnect, true);
}

bool NetworkClient::IsConnected() const {
    return state_ == ClientState::ConnectedToMaster || state_ == ClientState::Joining ||
           state_ == ClientState::InRoom || state_ == ClientState::Leaving;
}

// The local player's entry is renamed at once, without waiting for the service. A name set before
// the welcome is not queued here; OnWelcome sends it if it differs from the one in Hello.
void NetworkClient::SetNickName(std::string nickName) {
    nickName_ = std::move(nickName);
    if (room_)
        if (auto it = room_->players_.find(localActor_); it != room_->players_.end())
            it->second.nickName_ = nickName_;
    if (IsConnected()) Queue().mutable_set_nickname()->set_nickname(nickName_);
}

// The common end of a connection, whichever side caused it. The client's own state is cleared
// completely before listeners run, so one of them may start a new connection from its callback.
// With deferCallbacks the callbacks go to deferred_ and run at the start of the next
// OnNetworkReceive.
void NetworkClient::EndConnection(DisconnectCause cause, bool deferCallbacks) {
    // Taken now, since LeaveRoomState resets room_ and the callbacks below still need to know.
    const bool wasInRoom = room_.has_value();
    // Leaves without notifying: OnLeftRoom is sent below, so that it can be deferred together with
    // OnDisconnected and comes before it.
    if (wasInRoom) LeaveRoomState(false);
    state_ = ClientState::Disconnected;
    pendingRequest_ = Wire::ROOM_REQUEST_NONE;
    // This can run while a message from the inbox is being handled. Reset leaves that message in
    // its arena, so the handler's reference stays good.
    inbox_.Reset();
    outbox_.Reset();
    linkLost_.reset();
    log().Info(fmt::format("network: disconnected ({})", ToString(cause)));
    // Captures wasInRoom and cause by value, because the closure may run a frame later, when this
    // call's locals are gone.
    auto notify = [this, wasInRoom, cause] {
        if (wasInRoom)
            Notify<MatchmakingCallbacks>("OnLeftRoom", [](MatchmakingCallbacks& c) { c.OnLeftRoom(); });
        Notify<ConnectionCallbacks>("OnDisconnected",
                                    [cause](ConnectionCallbacks& c) { c.OnDisconnected(cause); });
    };
    if (deferCallbacks)
        deferred_.push_back(std::move(notify));
    else
        notify();
}

// Moves what the transport received into the inbox and follows the link's state. Nothing is
// handled here: OnNetworkReceive does that afterwards.
void NetworkClient::PollTransport() {
    if (!transport_ || state_ == ClientState::Disconnected) return;
    transport_->Poll(packets_);
    for (const ReceivedPacket& p : packets_)
        if (!inbox_.Receive(p))
            log().Warning("network: unreadable packet from the service dropped: " + inbox_.whyNot());
    // The packets can go back now because Receive has already parsed their bytes into messages of
    // its own.
    transport_->GiveBack(packets_);
    const TransportState link = transport_->State();
    // The link is up, but the service does not know this client yet. Hello introduces it, and the
    // client stays in Authenticating until OnWelcome or OnHelloRefused.
    if (state_ == ClientState::Connecting && link == TransportState::Connected) {
        Wire::Hello& hello = *Queue().mutable_hello();
        hello.set_protocol_version(Wire::kProtocolVersion);
        hello.set_app_version(settings_.appVersion);
        hello.set_nickname(nickName_);
        // Remembers the name that was sent, so OnWelcome can tell whether SetNickName changed it
        // in the meantime.
        helloNickName_ = nickName_;
        state_ = ClientState::Authenticating;
    } else if (link == TransportState::Disconnected) {
        const DisconnectCause cause = transport_->Cause();
        // The loss is noted and not acted on yet, so messages that arrived before it are still
        // handled, such as a refusal that gives the real reason. A link that ended without stating
        // a cause counts as a timeout.
        linkLost_ = cause == DisconnectCause::None ? DisconnectCause::Timeout : cause;
    }
}

void NetworkClient::SendPing() { Queue().mutable_ping()->set_client_stamp(NowMs()); }

// Unscaled time keeps pings right when the game is slowed or paused. Seconds become whole
// milliseconds: 1.5 gives 1500. The conversion to double comes first, so the multiplication adds
// no float rounding.
std::uint64_t NetworkClient::NowMs() const {
    return static_cast<std::uint64_t>(std::llround(static_cast<double>(world_.time().unscaledTime) * 1000.0));
}

// Logged as information and not as a warning, unlike RequireLobby. The callers return without
// queuing anything when this is false.
bool NetworkClient::RequireRoom(std::string_view what) const {
    if (InRoom()) return true;
    world_.log().Info(fmt::format("network: {} ignored: not in a room", what));
    return false;
}

bool NetworkClient::RequireLobby(std::string_view what) const {
    if (IsConnectedAndReady()) return true;
    world_.log().Warning(fmt::format("network: {} ignored while {}", what, ToString(state_)));
    return false;
}

// ---- matchmaking ----

bool NetworkClient::JoinRandomRoom(const PropertyTable& expectedProperties, std::int32_t expectedMaxPlayers) {
    if (!RequireLobby("JoinRandomRoom")) return false;
    Wire::JoinRandomRoom& join = *Queue().mutable_join_random_room();
    ToWire(expectedProperties, *join.mutable_expected_properties());
    join.set_expected_max_players(expectedMaxPlayers);
    // Kept because a Refused message names a message kind and not a room request. OnRefused and
    // OnRoomRequestFailed use it to choose the failure callback, and OnJoinedRoom to decide on
    // OnCreatedRoom.
    pendingRequest_ = Wire::ROOM_REQUEST_JOIN_RANDOM;
    state_ = ClientState::Joining;
    return true;
}

bool NetworkClient::CreateRoom(std::string roomName, const RoomOptions& options) {
    if (!RequireLobby("CreateRoom")) return false;
    Wire::CreateRoom& create = *Queue().mutable_create_room();
    create.set_room_name(std::move(roomName));
    Wire::RoomOptions& o = *create.mutable_options();
    o.set_max_players(options.maxPlayers);
    o.set_open(options.isOpen);
    o.set_visible(options.isVisible);
    ToWire(options.customRoomProperties, *o.mutable_properties());
    for (const std::string& key : options.lobbyKeys) o.add_lobby_keys(key);
    for (const auto& [key, type] : options.masterOnlyKeys) {
        Wire::MasterKey& k = *o.add_master_keys();
        k.set_key(key);
        // A plain cast, relying on both enums having the same numbers; FromWireType is the way
        // back. A type added to one of them must get the same number in the other.
        k.set_type(static_cast<Wire::ValueType>(type));
    }
    pendingRequest_ = Wire::ROOM_REQUEST_CREATE;
    state_ = ClientState::Joining;
    return true;
}

bool NetworkClient::JoinRoom(std::string roomName) {
    if (!RequireLobby("JoinRoom")) return false;
    Queue().mutable_join_room()->set_room_name(std::move(roomName));
    pendingRequest_ = Wire::ROOM_REQUEST_JOIN;
    state_ = ClientState::Joining;
    return true;
}

// Asks to leave and keeps the room until the service answers. OnLeftRoom then clears it, while a
// refusal makes OnRefused restore the InRoom state.
bool NetworkClient::LeaveRoom() {
    if (!RequireRoom("LeaveRoom")) return false;
    Queue().mutable_leave_room();
    state_ = ClientState::Leaving;
    return true;
}

// Clears what belongs to one room: its networked objects, the local actor number and the call ids,
// which another room numbers differently. Callers set state_ themselves. The callback comes last,
// so listeners find the room already gone.
void NetworkClient::LeaveRoomState(bool notify) {
    DestroyRoomObjects();
    room_.reset();
    localActor_ = 0;
    callIds_.Clear();
    if (notify) Notify<MatchmakingCallbacks>("OnLeftRoom", [](MatchmakingCallbacks& c) { c.OnLeftRoom(); });
}

// ---- room ----

const Player* NetworkClient::LocalPlayer() const { return room_ ? room_->GetPlayer(localActor_) : nullptr; }

const Player* NetworkClient::GetPlayer(std::int32_t actorNumber) const {
    return room_ ? room_->GetPlayer(actorNumber) : nullptr;
}

// Outside a room this returns a shared empty list, so the reference is valid in both cases. In a
// room it refers to the room's own list and must not be kept beyond the room; PlayerListOthers
// makes a copy.
const std::vector<const Player*>& NetworkClient::PlayerList() const {
    static const std::vector<const Player*> kNone;
    return room_ ? room_->Players() : kNone;
}

std::vector<const Player*> NetworkClient::PlayerListOthers() const {
    std::vector<const Player*> out = PlayerList();
    std::erase_if(out, [](const Player* p) { return p->isLocal(); });
    return out;
}

// Actor number 0 means that this client has no number, so it must not match a master number of 0.
bool NetworkClient::IsMasterClient() const {
    return room_ && localActor_ != 0 && room_->masterActor_ == localActor_;
}

const Player* NetworkClient::MasterClient() const {
    return room_ ? room_->GetPlayer(room_->masterActor_) : nullptr;
}

// Sends a request and changes nothing here. masterActor_ moves when OnMasterChanged brings the
// service's decision, so IsMasterClient gives the old answer until then.
bool NetworkClient::SetMasterClient(std::int32_t actorNumber) {
    if (!RequireRoom("SetMasterClient")) return false;
    if (!GetPlayer(actorNumber)) {
        log().Warning(fmt::format("network: SetMasterClient ignored: no player {} in the room", actorNumber));
        return false;
    }
    Queue().mutable_change_master()->set_actor(actorNumber);
    return true;
}

// The local table is not touched: the new values appear when the service's RoomPropertiesChanged
// arrives, in the order the service chose. An empty table sends nothing and returns false.
bool NetworkClient::SetRoomProperties(const PropertyTable& properties) {
    if (!RequireRoom("SetRoomProperties") || properties.empty()) return false;
    ToWire(properties, *Queue().mutable_set_room_properties()->mutable_properties());
    return true;
}

// Writes a single entry straight into the message, which saves building a table for one key. The
// change comes back through OnRoomPropertiesChanged, as with the table form.
bool NetworkClient::SetRoomProperty(std::string_view key, const Value& value) {
    if (!RequireRoom("SetRoomProperties")) return false;
    ToWire(key, value, *Queue().mutable_set_room_properties()->mutable_properties()->add_entries());
    return true;
}

bool NetworkClient::SetPlayerProperties(std::int32_t actorNumber, const PropertyTable& properties) {
    if (!RequireRoom("SetPlayerProperties") || properties.empty()) return false;
    if (!GetPlayer(actorNumber)) {
        log().Warning(
            fmt::format("network: SetPlayerProperties ignored: no player {} in the room", actorNumber));
        return false;
    }
    Wire::SetPlayerProperties& set = *Queue().mutable_set_player_properties();
    set.set_actor(actorNumber);
    ToWire(properties, *set.mutable_properties());
    return true;
}

// Fills in just the open flag; visibility has its own request. The room's isOpen_ follows in
// OnRoomFlagsChanged.
bool NetworkClient::SetRoomOpen(bool open) {
    if (!RequireRoom("SetRoomOpen")) return false;
    Queue().mutable_set_room_flags()->set_open(open);
    return true;
}

bool NetworkClient::SetRoomVisible(bool visible) {
    if (!RequireRoom("SetRoomVisible")) return false;
    Queue().mutable_set_room_flags()->set_visible(visible);
    return true;
}

// Inside a world step, levelLoading_ stops OnNetworkReceive after the message in hand. Objects and
// calls that follow then wait in the inbox, and are not created in a scene that is about to be
// replaced.
bool NetworkClient::LoadLevel(std::string_view sceneName) {
    if (!world_.LoadScene(sceneName)) return false;
    // The scene changes at the end of this frame; what arrives waits for the next receive.
    if (world_.stepping()) levelLoading_ = true;
    return true;
}

// ---- objects ----

Engine::GameObject* NetworkClient::Instantiate(std::string_view templatePath, const Engine::Vector3& position,
                                               const Engine::Quaternion& rotation, std::vector<Value> data,
                                               std::int32_t group) {
    return CreateOwnObject(templatePath, position, rotation, std::move(data), group, false);
}

Engine::GameObject* NetworkClient::InstantiateRoomObject(std::string_view templatePath,
                                                         const Engine::Vector3& position,
                                                         const Engine::Quaternion& rotation,
                                                         std::vector<Value> data, std::int32_t group) {
    return CreateOwnObject(templatePath, position, rotation, std::move(data), group, true);
}

// Creates an object here and announces it to the room. Checks that can fail cheaply come before
// the first queued message, so a failure there leaves nothing to take back. Returns the template's
// root object, or null.
Engine::GameObject* NetworkClient::CreateOwnObject(std::string_view templatePath,
                                                   const Engine::Vector3& position,
                                                   const Engine::Quaternion& rotation,
                                                   std::vector<Value> data, std::int32_t group,
                                                   bool roomOwned) {
    if (!RequireRoom(fmt::format("Instantiate of '{}'", templatePath))) return nullptr;
    if (roomOwned && !IsMasterClient()) {
        log().Warning(
            fmt::format("network: room object '{}' not created: only the master client may", templatePath));
        return nullptr;
    }
    // Tried before anything is queued: a missing template would otherwise be announced to the room
    // and need a destroy message after it.
    if (!world_.resources().Load<Engine::Template>(templatePath)) return nullptr;
    // Room objects take a number from the creator's range too, because receivers check in
    // OnObjectCreated that the id belongs to the creator. What makes them room objects is the
    // owner 0 below.
    const std::int32_t viewId = views_.NextFreeId(localActor_);
    if (viewId == 0) {
        log().Error(
            fmt::format("network: '{}' not created: every view id of this player is in use", templatePath));
        return nullptr;
    }
    // The creation goes out first, so that calls sent while the object wakes follow it.
    Wire::CreateObject& create = *Queue().mutable_create_object();
    create.set_view_id(viewId);
    create.set_template_path(std::string(templatePath));
    create.set_room_owned(roomOwned);
    ToWire(position, *create.mutable_position());
    ToWire(rotation, *create.mutable_rotation());
    create.set_group(group);
    // Must come before data is moved into the Creation below, or the other clients would get an
    // empty list.
    ToWire(data, *create.mutable_data());

    Creation creation{viewId,
                      roomOwned ? 0 : localActor_,
                      localActor_,
                      roomOwned,
                      std::string(templatePath),
                      std::move(data),
                      {},
                      0};
    NetworkView* view = Build(creation, position, rotation);
    if (!view) {
        // The creation is already in the outbox, so a destroy is queued behind it to undo it on
        // the other clients.
        Queue().mutable_destroy_object()->set_view_id(viewId);
        return nullptr;
    }
    // Holds back state until the creation has been flushed. Created with flushes_ at 5, the view
    // gets 6: a serialization pass in the same frame skips it, the flush makes the count 6, and
    // the next pass includes it.
    view->creationFlush_ = flushes_ + 1;
    return view->root_.Get();
}

// Builds a template for a local or a remote creation. Views constructed meanwhile reach AdoptView,
// which reads creating_ to number them. Returns the first view, or null when the template could
// not be built or holds no view.
NetworkView* NetworkClient::Build(Creation& creation, const Engine::Vector3& position,
                                  const Engine::Quaternion& rotation) {
    // The views are numbered while the template is built, so its components wake knowing them.
    Engine::GameObject* root = nullptr;
    world_.BeginConstruction();
    // A component that wakes during the build may itself instantiate a networked object. The outer
    // creation is saved and put back afterwards, so the views of the two objects are not mixed up.
    Creation* outer = std::exchange(creating_, &creation);
    Engine::SafeCall(log(), fmt::format("building '{}'", creation.templatePath),
                     [&] { root = world_.Instantiate(creation.templatePath, position, rotation); });
    creating_ = outer;
    world_.EndConstruction();
    NetworkView* view = creation.view.Get();
    if (!root) return nullptr;
    if (!view) {
        log().Error(fmt::format("network: template '{}' holds no network view; object removed",
                                creation.templatePath));
        // Without a view the object could be neither addressed nor destroyed over the network, so
        // it is removed here and the caller sees a failure.
        world_.Destroy(*root);
        return nullptr;
    }
    if (creation.extraViews > 0)
        log().Warning(
            fmt::format("network: template '{}' holds {} more network views; only the first is networked",
                        creation.templatePath, creation.extraViews));
    // Set after the build: DestroyLocally uses it to remove the whole object even when the view
    // sits on a child.
    view->root_ = Engine::Ref<Engine::GameObject>(*root);
    // Carries no call name, since this is a creation. Components on the view's own object are told
    // after the template was built, so they find their siblings in place.
    const MessageInfo info{creation.creator, view};
    for (InstantiateCallback* c : view->gameObject().GetComponents<InstantiateCallback>())
        world_.Dispatch("OnNetworkInstantiate", [&] { c->OnNetworkInstantiate(info); });
    return view;
}

// Accepts any object within a networked one: the view is looked for below the object first and
// then above it. Scene views are refused because they belong to the scene, and a client can
// destroy just what it controls.
bool NetworkClient::Destroy(Engine::GameObject& object) {
    if (!RequireRoom(fmt::format("Destroy of '{}'", object.name()))) return false;
    NetworkView* view = object.GetComponentInChildren<NetworkView>(true);
    if (!view) view = object.GetComponentInParent<NetworkView>();
    if (!view || view->viewId_ == 0 || view->isSceneView()) {
        log().Warning(fmt::format("network: Destroy of '{}' ignored: not a networked object", object.name()));
        return false;
    }
    if (!IsController(*view)) {
        log().Warning(
            fmt::format("network: Destroy of view {} ignored: not this client's object", view->viewId_));
        return false;
    }
    Queue().mutable_destroy_object()->set_view_id(view->viewId_);
    // The object goes at once, without waiting for the service. If ObjectDestroyed comes back,
    // OnObjectDestroyed finds no view under that id and does nothing.
    DestroyLocally(*view);
    return true;
}

// The view leaves the table first, so a later message for its id finds nothing. While Build is
// still running root_ is not set yet, and the view's own object is destroyed instead.
void NetworkClient::DestroyLocally(NetworkView& view) {
    views_.Remove(view);
    Engine::GameObject* root = view.root_.Get();
    world_.Destroy(root ? *root : view.gameObject());
}

// Room objects have owner 0 and do not match, so they outlive the player who made them. Scene
// views stay as well.
void NetworkClient::DestroyObjectsOf(std::int32_t actor) {
    for (const auto& ref : views_.All())
        if (NetworkView* v = ref.Get(); v && !v->isSceneView() && v->owner_ == actor) DestroyLocally(*v);
}

void NetworkClient::DestroyRoomObjects() {
    for (const auto& ref : views_.All())
        if (NetworkView* v = ref.Get(); v && !v->isSceneView()) DestroyLocally(*v);
}

// ---- views and remote calls ----

void NetworkClient::AdoptView(NetworkView& view, std::int32_t sceneViewId) {
    // A view built by Build takes its numbers from the running creation. The numbers are set
    // before the view joins the table, where it is found by its id.
    if (creating_) {
        if (creating_->view) {
            ++creating_->extraViews;
            return;
        }
        view.viewId_ = creating_->viewId;
        view.owner_ = creating_->owner;
        view.creator_ = creating_->creator;
        view.roomObject_ = creating_->roomOwned;
        view.data_ = creating_->data;
        view.templatePath_ = creating_->templatePath;
        creating_->view = Engine::Ref<NetworkView>(view);
        views_.Add(view);
        return;
    }
    // Outside a creation, an id of 0 marks a view that is simply not networked.
    if (sceneViewId == 0) return;
    // Ids below the first actor's range are kept for scene views, so they cannot collide with the
    // id of a created object.
    if (!Wire::IsSceneViewId(sceneViewId)) {
        log().Error(fmt::format("network: scene view id {} is outside 1..{}", sceneViewId,
                                Wire::kViewIdsPerActor - 1));
        return;
    }
    view.viewId_ = sceneViewId;
    view.scene_ = true;
    // The first view with an id keeps it. A second one is put back to id 0, so that IsController
    // and SendRpc treat it as not networked.
    if (!views_.Add(view)) {
        log().Error(fmt::format("network: scene view id {} is taken; '{}' is not networked", sceneViewId,
                                view.name()));
        view.viewId_ = 0;
        view.scene_ = false;
    }
}

// A view without an owner follows the master client. For a room object made by actor 2, a switch
// of master from 2 to 3 makes 3 the controller, with no change to the view itself. Returns 0
// outside a room.
std::int32_t NetworkClient::ControllerOf(const NetworkView& view) const {
    if (view.owner_ != 0) return view.owner_;
    return room_ ? room_->masterActor_ : 0;
}

// Decides who sends a view's state and who may destroy it. Both zero checks are needed: id 0 is a
// view that is not networked, and local actor 0 must not equal a missing controller.
bool NetworkClient::IsController(const NetworkView& view) const {
    return room_ && view.viewId_ != 0 && localActor_ != 0 && ControllerOf(view) == localActor_;
}

void NetworkClient::RefuseCall(std::string_view call, std::int32_t viewId, std::int32_t sender,
                               CallRefusal reason, std::string_view detail) {
    log().Warning(fmt::format("network: remote call \"{}\" on view {} from actor {} refused: {}{}{}", call,
                              viewId, sender, ToString(reason), detail.empty() ? "" : " - ", detail));
    // Copies the texts, because the views passed in may point into a message that is freed once it
    // was handled.
    refusals_.Add({std::string(call), viewId, sender, reason, std::string(detail)});
}

void NetworkClient::SendRpc(NetworkView& view, std::string_view method, RpcTarget target,
                            std::vector<Value> args) {
    if (!RequireRoom(fmt::format("remote call \"{}\"", method))) return;
    // Looking the id up again also catches a view that was taken out of the table but still holds
    // its number. Sending for it would address an object that is gone, or another one that took
    // over the id.
    if (view.viewId_ == 0 || views_.Find(view.viewId_) != &view) {
        log().Warning(
            fmt::format("network: remote call \"{}\" not sent: '{}' is not networked", method, view.name()));
        return;
    }
    Wire::RemoteCall& call = *Queue().mutable_remote_call();
    call.set_view_id(view.viewId_);
    // The room gives method names short numbers through CallNamed. While a name has none, IdOf
    // gives 0 and the full name travels instead.
    if (const std::uint32_t id = callIds_.IdOf(method))
        call.set_call_id(id);
    else
        call.set_method(std::string(method));
    ToWire(args, *call.mutable_args());
    switch (target) {
        case RpcTarget::All: call.set_target(Wire::CALL_TARGET_ALL); break;
        case RpcTarget::Others: call.set_target(Wire::CALL_TARGET_OTHERS); break;
        case RpcTarget::AllBuffered: call.set_target(Wire::CALL_TARGET_ALL_BUFFERED); break;
        case RpcTarget::MasterClient: call.set_target(Wire::CALL_TARGET_MASTER_CLIENT); break;
    }
    // Queued first, run second: calls the receiver sends follow this one on every client.
    if (target == RpcTarget::All || target == RpcTarget::AllBuffered) view.Execute(method, args, localActor_);
}

// ---- the frame ----

void NetworkClient::OnNetworkReceive() {
    levelLoading_ = false;
    // The list is taken out before it runs, because a callback may disconnect again and add to
    // deferred_. What it adds runs at the next receive.
    auto deferred = std::move(deferred_);
    deferred_.clear();
    for (auto& event : deferred) event();
    // No message is being handled at this point of the frame, which Recycle requires. When some
    // still wait it does nothing.
    inbox_.Recycle();
    PollTransport();
    while (!inbox_.empty() && !levelLoading_ && state_ != ClientState::Disconnected) Handle(inbox_.Pop());
    // Comes after the loop so that the last messages count first. If one of them already ended the
    // connection, the state is Disconnected and the loss is not reported a second time.
    if (linkLost_ && state_ != ClientState::Disconnected) EndConnection(*linkLost_, false);
    linkLost_.reset();
}

// The sending half of the frame. State and ping are queued before the flush, so they leave in the
// same frame together with what game code queued earlier.
void NetworkClient::OnNetworkSend() {
    if (!transport_ || state_ == ClientState::Disconnected) return;
    const float dt = world_.time().unscaledDeltaTime;
    if (InRoom()) {
        // At a rate of 10 the interval is 0.1 s. A timer of 0.12 keeps the 0.02 left over, so the
        // average rate holds. After a long frame 0.35 leaves 0.25, still more than an interval, so
        // it is set to zero and the missed passes are not made up.
        const float interval = 1.0f / static_cast<float>(settings_.serializationRate);
        serializationTimer_ += dt;
        if (serializationTimer_ >= interval) {
            serializationTimer_ -= interval;
            if (serializationTimer_ >= interval) serializationTimer_ = 0.0f;
            RunSerializationPass();
        }
    }
    if (IsConnected()) {
        pingTimer_ += dt;
        // The rest is dropped here, as a ping's exact rhythm does not matter. The timer runs
        // outside rooms too, and OnWelcome starts it afresh.
        if (pingTimer_ >= settings_.pingInterval) {
            pingTimer_ = 0.0f;
            SendPing();
        }
    }
    SendAllOutgoingCommands();
}

// Can be called to send before the frame's end. flushes_ counts just the calls that had something
// to send, which creationFlush_ relies on: a queued creation makes the outbox non-empty, so the
// next flush carries it.
void NetworkClient::SendAllOutgoingCommands() {
    if (!transport_ || transport_->State() != TransportState::Connected || outbox_.empty()) return;
    outbox_.Flush(*transport_);
    ++flushes_;
}

// Writes the state of the views this client controls. The list is copied into serializing_ first,
// because an observer may create or destroy views during the pass; a view destroyed meanwhile
// gives a null ref and is skipped.
void NetworkClient::RunSerializationPass() {
    views_.All(serializing_);
    for (const auto& ref : serializing_) {
        NetworkView* view = ref.Get();
        if (!view || !IsController(*view) || flushes_ < view->creationFlush_ ||
            !view->gameObject().activeInHierarchy())
            continue;
        if (view->Observers().empty()) continue;
        SerializeStream stream = SerializeStream::ForWriting(std::move(streamValues_));
        CallObservers(*view, stream, localActor_);
        // Observers that wrote nothing cost no message. Otherwise the values of the view's
        // observers travel as one list, in the observers' order, and must be read in that same
        // order.
        if (!stream.values().empty()) {
            Wire::StateUpdate& update = outbox_.AddState();
            update.set_view_id(view->viewId_);
            ToWire(stream.values(), *update.mutable_values());
        }
        // Takes the vector back from the stream, so its storage serves the next view without a new
        // allocation.
        streamValues_ = stream.TakeValues();
    }
}

// ---- incoming messages ----

void NetworkClient::Handle(const Wire::ServerMessage& m) {
    switch (m.kind_case()) {
        case Kind::kWelcome: return OnWelcome(m.welcome());
        case Kind::kHelloRefused: return OnHelloRefused(m.hello_refused());
        case Kind::kPong: return OnPong(m.pong());
        case Kind::kRefused: return OnRefused(m.refused());
        case Kind::kJoinedRoom: return OnJoinedRoom(m.joined_room());
        case Kind::kRoomRequestFailed: return OnRoomRequestFailed(m.room_request_failed());
        case Kind::kLeftRoom: return OnLeftRoom();
        case Kind::kPlayerJoined: return OnPlayerJoined(m.player_joined());
        case Kind::kPlayerLeft: return OnPlayerLeft(m.player_left());
        case Kind::kMasterChanged: return OnMasterChanged(m.master_changed());
        case Kind::kRoomPropertiesChanged: return OnRoomPropertiesChanged(m.room_properties_changed());
        case Kind::kPlayerPropertiesChanged: return OnPlayerPropertiesChanged(m.player_properties_changed());
        case Kind::kNicknameChanged: return OnNicknameChanged(m.nickname_changed());
        case Kind::kRoomFlagsChanged: return OnRoomFlagsChanged(m.room_flags_changed());
        case Kind::kObjectCreated: return OnObjectCreated(m.object_created().object());
        case Kind::kObjectDestroyed: return OnObjectDestroyed(m.object_destroyed());
        case Kind::kCallNamed: return OnCallNamed(m.call_named());
        case Kind::kRemoteCall:
            return OnRemoteCall(Wire::SenderOf(m.sender(), m.remote_call().view_id()), m.remote_call());
        case Kind::kStateUpdate:
            return OnStateUpdate(Wire::SenderOf(m.sender(), m.state_update().view_id()), m.state_update());
        case Kind::KIND_NOT_SET: break;
    }
    // Protobuf leaves the kind unset when a newer service sends a field this client does not know,
    // so such messages end here and the connection goes on.
    log().Warning("network: message of an unknown kind from the service dropped");
}

void NetworkClient::OnWelcome(const Wire::Welcome& m) {
    if (state_ != ClientState::Authenticating) {
        log().Warning("network: unexpected welcome dropped");
        return;
    }
    // Different protocols could misread each other's messages, so the client leaves at once.
    // Callbacks run directly, as this is already the receive phase.
    if (m.protocol_version() != Wire::kProtocolVersion) {
        log().Error(fmt::format("network: the service speaks protocol {}, this client {}",
                                m.protocol_version(), Wire::kProtocolVersion));
        transport_->Disconnect();
        EndConnection(DisconnectCause::ServerClosed, false);
        return;
    }
    state_ = ClientState::ConnectedToMaster;
    // Catches up on a SetNickName made between Hello and the welcome, when it could not be queued.
    if (nickName_ != helloNickName_) Queue().mutable_set_nickname()->set_nickname(nickName_);
    pingTimer_ = 0.0f;
    // A first measurement right away; without it the ping would be unknown for a whole ping
    // interval.
    SendPing();
    Notify<ConnectionCallbacks>("OnConnectedToMaster",
                                [](ConnectionCallbacks& c) { c.OnConnectedToMaster(); });
}

void NetworkClient::OnHelloRefused(const Wire::HelloRefused& m) {
    log().Error(fmt::format("network: the service refused this client: {}", ErrorText(m.code(), m.detail())));
    transport_->Disconnect();
    EndConnection(DisconnectCause::ServerClosed, false);
}

// The service returns the stamp that SendPing set: stamp 1500 answered at 1540 gives 40 ms. A
// stamp from the future is ignored, since the unsigned subtraction would wrap, and the cap keeps
// the result within an int.
void NetworkClient::OnPong(const Wire::Pong& m) {
    const std::uint64_t now = NowMs();
    if (m.client_stamp() <= now)
        ping_ = static_cast<int>(std::min<std::uint64_t>(now - m.client_stamp(), 1'000'000));
}

void NetworkClient::OnRefused(const Wire::Refused& m) {
    log().Warning(fmt::format("network: the service refused {}: {}", ClientKindName(m.message_kind()),
                              ErrorText(m.code(), m.detail())));
    const std::uint32_t kind = m.message_kind();
    // The leave did not happen, so the client returns to the state that matches whether it still
    // has a room.
    if (kind == Wire::ClientMessage::kLeaveRoom && state_ == ClientState::Leaving)
        state_ = room_ ? ClientState::InRoom : ClientState::ConnectedToMaster;
    // A room request refused, or maybe dropped with the rest of its packet, counts as failed, so the
    // client does not wait for a room that will never come (should it come after all, it is taken).
    const bool requestLost =
        kind == Wire::ClientMessage::kJoinRandomRoom || kind == Wire::ClientMessage::kJoinRoom ||
        kind == Wire::ClientMessage::kCreateRoom || kind == 0 || m.code() == Wire::ERROR_RATE_LIMITED;
    if (requestLost && state_ == ClientState::Joining) {
        // Built as if the service had sent it, so that a lost request takes the same path to the
        // failure callbacks as a failed one.
        Wire::RoomRequestFailed failed;
        failed.set_request(pendingRequest_);
        failed.set_code(m.code());
        failed.set_detail(m.detail());
        OnRoomRequestFailed(failed);
    }
}

// Enters a room in three steps: the room is built aside and put in place, its objects and buffered
// calls are queued for replay, and listeners are told. The client's state is complete before the
// first callback runs.
void NetworkClient::OnJoinedRoom(const Wire::JoinedRoom& m) {
    // The service decides who is in a room: an entry after a request counted as failed is taken too.
    if ((state_ != ClientState::Joining && state_ != ClientState::ConnectedToMaster) || m.actor() <= 0) {
        log().Warning("network: unexpected room entry dropped");
        return;
    }
    int skipped = 0;
    Room room;
    room.name_ = m.room_name();
    room.maxPlayers_ = m.max_players();
    room.isOpen_ = m.open();
    room.isVisible_ = m.visible();
    room.masterActor_ = m.master_actor();
    room.lobbyKeys_.assign(m.lobby_keys().begin(), m.lobby_keys().end());
    for (const Wire::MasterKey& k : m.master_keys()) room.masterKeys_[k.key()] = FromWireType(k.type());
    room.properties_ = FromWire(m.properties(), skipped);
    for (const Wire::PlayerInfo& p : m.players()) {
        // Actor numbers start at 1; 0 means no player elsewhere in this client, so such an entry
        // would be taken for nobody.
        if (p.actor() <= 0) {
            log().Warning(fmt::format("network: player numbered {} in the room entry left out", p.actor()));
            continue;
        }
        int skippedHere = 0;
        Player player(p.actor(), p.nickname(), p.actor() == m.actor());
        player.properties_ = FromWire(p.properties(), skippedHere);
        skipped += skippedHere;
        room.AddPlayer(std::move(player));
    }
    room.AddPlayer(Player(m.actor(), nickName_, true));
    if (skipped > 0)
        log().Warning(fmt::format("network: {} unreadable properties of the room left out", skipped));

    room_ = std::move(room);
    localActor_ = m.actor();
    callIds_.Clear();
    std::uint32_t id = 0;
    // The position in the list is the id: the first name gets 1, the second 2. The loop ends at
    // the first name refused, because ids must follow one another; a call with a later id is then
    // refused in OnRemoteCall.
    for (const std::string& name : m.call_names()) {
        if (!callIds_.Name(++id, name)) {
            log().Warning(fmt::format("network: call id {} of the room entry ('{}') left out", id, name));
            break;
        }
    }
    state_ = ClientState::InRoom;
    views_.RestartNumbering();
    serializationTimer_ = 0.0f;
    // Read before it is cleared. Clearing comes before the callbacks, so a new request made from
    // one of them is not wiped out.
    const bool created = pendingRequest_ == Wire::ROOM_REQUEST_CREATE;
    pendingRequest_ = Wire::ROOM_REQUEST_NONE;

    // The room's objects and buffered calls come next, after the callbacks below and, when one of
    // them loads the room's scene, once that scene is in place.
    std::vector<Wire::ServerMessage> replay;
    // The snapshot is turned into ordinary messages, so that OnObjectCreated and OnRemoteCall
    // serve it too. Objects come before calls, because a call whose view does not exist yet would
    // be refused.
    for (const Wire::NetworkObject& object : m.objects()) {
        Wire::ServerMessage& s = replay.emplace_back();
        s.set_sender(object.creator());
        *s.mutable_object_created()->mutable_object() = object;
    }
    for (const Wire::BufferedCall& call : m.buffered_calls()) {
        Wire::ServerMessage& s = replay.emplace_back();
        s.set_sender(call.sender());
        *s.mutable_remote_call() = call.call();
    }
    // They go ahead of what already waits, which happened after the snapshot. With two objects,
    // one call and a waiting PlayerJoined the order becomes object, object, call, PlayerJoined.
    inbox_.PushFront(std::move(replay));

    log().Info(fmt::format("network: joined room '{}' as actor {}", room_->name_, localActor_));
    if (created)
        Notify<MatchmakingCallbacks>("OnCreatedRoom", [](MatchmakingCallbacks& c) { c.OnCreatedRoom(); });
    Notify<MatchmakingCallbacks>("OnJoinedRoom", [](MatchmakingCallbacks& c) { c.OnJoinedRoom(); });
}

void NetworkClient::OnRoomRequestFailed(const Wire::RoomRequestFailed& m) {
    if (state_ != ClientState::Joining) return;  // already counted as failed
    // Back to ConnectedToMaster before the callback, so a listener can try again at once, for
    // example by creating a room when no random one matched.
    state_ = ClientState::ConnectedToMaster;
    // The service's own statement of the request counts; the remembered one fills in when the
    // message names none.
    const Wire::RoomRequest request = m.request() != Wire::ROOM_REQUEST_NONE ? m.request() : pendingRequest_;
    pendingRequest_ = Wire::ROOM_REQUEST_NONE;
    const int code = m.code();
    const std::string text = ErrorText(m.code(), m.detail());
    log().Info(fmt::format("network: room request failed: {}", text));
    switch (request) {
        case Wire::ROOM_REQUEST_JOIN_RANDOM:
            return Notify<MatchmakingCallbacks>(
                "OnJoinRandomFailed", [&](MatchmakingCallbacks& c) { c.OnJoinRandomFailed(code, text); });
        case Wire::ROOM_REQUEST_CREATE:
            return Notify<MatchmakingCallbacks>(
                "OnCreateRoomFailed", [&](MatchmakingCallbacks& c) { c.OnCreateRoomFailed(code, text); });
        case Wire::ROOM_REQUEST_JOIN:
            return Notify<MatchmakingCallbacks>(
                "OnJoinRoomFailed", [&](MatchmakingCallbacks& c) { c.OnJoinRoomFailed(code, text); });
        default: break;
    }
}

void NetworkClient::OnLeftRoom() {
    if (!room_) return;
    // Set before LeaveRoomState tells the listeners, so one of them can ask for the next room from
    // OnLeftRoom.
    state_ = ClientState::ConnectedToMaster;
    LeaveRoomState(true);
}

void NetworkClient::OnPlayerJoined(const Wire::PlayerJoined& m) {
    if (!room_) return;
    const std::int32_t actor = m.player().actor();
    // A repeated entry must not replace a known player, whose properties may have changed since.
    if (actor <= 0 || room_->players_.count(actor)) {
        log().Warning(fmt::format("network: entry of player {} dropped: already known", actor));
        return;
    }
    int skipped = 0;
    Player player(actor, m.player().nickname(), actor == localActor_);
    player.properties_ = FromWire(m.player().properties(), skipped);
    room_->AddPlayer(player);
    // Listeners get a copy: one of them may leave the room while the others are told.
    Notify<InRoomCallbacks>("OnPlayerEnteredRoom",
                            [&](InRoomCallbacks& c) { c.OnPlayerEnteredRoom(player); });
}

void NetworkClient::OnPlayerLeft(const Wire::PlayerLeft& m) {
    const Player* known = GetPlayer(m.actor());
    // The local player's own exit comes as LeftRoom, which clears the whole room, so it is not
    // treated here.
    if (!known || known->isLocal()) return;
    // A copy, because a listener may end the room and free the original while others are still
    // being told.
    const Player player = *known;
    DestroyObjectsOf(player.actorNumber());
    Notify<InRoomCallbacks>("OnPlayerLeftRoom", [&](InRoomCallbacks& c) { c.OnPlayerLeftRoom(player); });
    // Checked again: a listener may have disconnected, and then there is no room left to remove
    // the player from.
    if (room_) room_->RemovePlayer(player.actorNumber());
}

void NetworkClient::OnMasterChanged(const Wire::MasterChanged& m) {
    const Player* known = GetPlayer(m.master_actor());
    if (!known) {
        log().Warning(fmt::format("network: master change to unknown player {} dropped", m.master_actor()));
        return;
    }
    // Copied for the same reason as in OnPlayerLeft. The new number is stored before the callback,
    // so IsMasterClient already gives the new answer inside it.
    const Player master = *known;
    room_->masterActor_ = master.actorNumber();
    Notify<InRoomCallbacks>("OnMasterClientSwitched",
                            [&](InRoomCallbacks& c) { c.OnMasterClientSwitched(master); });
}

void NetworkClient::OnRoomPropertiesChanged(const Wire::RoomPropertiesChanged& m) {
    if (!room_) return;
    int skipped = 0;
    FromWire(m.changed(), changedProperties_, skipped);
    if (skipped > 0) log().Warning(fmt::format("network: {} unreadable room properties left out", skipped));
    // The room's table is updated first, so a listener that reads the room sees the new values.
    // Listeners get the change itself, where None marks a removed key; changedProperties_ is a
    // member so that its storage is reused.
    Apply(changedProperties_, room_->properties_);
    Notify<InRoomCallbacks>("OnRoomPropertiesUpdate",
                            [&](InRoomCallbacks& c) { c.OnRoomPropertiesUpdate(changedProperties_); });
}

void NetworkClient::OnPlayerPropertiesChanged(const Wire::PlayerPropertiesChanged& m) {
    if (!room_) return;
    auto it = room_->players_.find(m.actor());
    if (it == room_->players_.end()) {
        log().Warning(fmt::format("network: properties of unknown player {} dropped", m.actor()));
        return;
    }
    int skipped = 0;
    FromWire(m.changed(), changedProperties_, skipped);
    if (skipped > 0) log().Warning(fmt::format("network: {} unreadable player properties left out", skipped));
    Apply(changedProperties_, it->second.properties_);
    // Copied after the change was applied, so listeners see the player's new values even if the
    // room ends meanwhile.
    const Player player = it->second;
    Notify<InRoomCallbacks>("OnPlayerPropertiesUpdate",
                            [&](InRoomCallbacks& c) { c.OnPlayerPropertiesUpdate(player, changedProperties_); });
}

void NetworkClient::OnNicknameChanged(const Wire::NicknameChanged& m) {
    if (!room_) return;
    if (auto it = room_->players_.find(m.actor()); it != room_->players_.end())
        it->second.nickName_ = m.nickname();
}

void NetworkClient::OnRoomFlagsChanged(const Wire::RoomFlagsChanged& m) {
    if (!room_) return;
    room_->isOpen_ = m.open();
    room_->isVisible_ = m.visible();
}

void NetworkClient::OnObjectCreated(const Wire::NetworkObject& m) {
    if (!room_) return;
    const std::int32_t id = m.view_id();
    // An id must lie in its creator's range, and the owner is the creator or 0 for a room object.
    // For creator 2 the owners 0 and 2 pass and 3 is dropped, so one player's number cannot be
    // used for another's object.
    if (Wire::IsSceneViewId(id) || Wire::ActorOfViewId(id) != m.creator() ||
        (m.owner() != 0 && m.owner() != m.creator())) {
        log().Warning(fmt::format("network: object with view id {} from actor {} dropped: bad numbers", id,
                                  m.creator()));
        return;
    }
    if (views_.Find(id)) return;  // already here: our own object, or a repeat
    const auto position = FromWire(m.position());
    const auto rotation = FromWire(m.rotation());
    auto data = FromWire(m.data());
    // Checked before building: an object at a guessed place or with part of its data would be
    // harder to notice than a missing one.
    if (!position || !rotation || !data) {
        log().Warning(fmt::format("network: object with view id {} dropped: unreadable place or data", id));
        return;
    }
    if (!world_.resources().Load<Engine::Template>(m.template_path())) {
        log().Warning(
            fmt::format("network: object with view id {} dropped: no template '{}'", id, m.template_path()));
        return;
    }
    // Owner 0 marks a room object. Build runs the same steps as for a local creation, but nothing
    // is queued, because the service already knows the object.
    Creation creation{id, m.owner(), m.creator(), m.owner() == 0, m.template_path(), std::move(*data), {}, 0};
    Build(creation, *position, *rotation);
}

void NetworkClient::OnObjectDestroyed(const Wire::ObjectDestroyed& m) {
    // A scene view is left alone: it lives as long as its scene. An unknown id is no error, as the
    // object may have been destroyed here first.
    if (NetworkView* view = views_.Find(m.view_id()); view && !view->isSceneView()) DestroyLocally(*view);
}

void NetworkClient::OnCallNamed(const Wire::CallNamed& m) {
    if (!room_) return;
    // Ids are given in sequence: after 4 comes 5. A gap or repeat is dropped, so this client does
    // not run a method under a number that means another.
    if (!callIds_.Name(m.call_id(), m.method()))
        log().Warning(fmt::format("network: call id {} for '{}' dropped: not the room's next number", m.call_id(),
                                  m.method()));
}

void NetworkClient::OnRemoteCall(std::int32_t sender, const Wire::RemoteCall& m) {
    if (!room_) return;
    // Id 0 means that the call carries its method name as text. Other ids are looked up among the
    // room's names, and an unknown one is refused with its number in place of a name.
    const std::string* named = m.call_id() != 0 ? callIds_.NameOf(m.call_id()) : &m.method();
    if (!named) {
        RefuseCall(fmt::format("#{}", m.call_id()), m.view_id(), sender, CallRefusal::NoReceiver,
                   "a call id the room never named");
        return;
    }
    const std::string& method = *named;
    NetworkView* view = views_.Find(m.view_id());
    if (!view) {
        RefuseCall(method, m.view_id(), sender, CallRefusal::NoView, "");
        return;
    }
    // Arguments are taken as a whole or not at all, so a method does not run with some of them
    // missing.
    const auto args = FromWire(m.args());
    if (!args) {
        RefuseCall(method, m.view_id(), sender, CallRefusal::WrongArguments, "unreadable");
        return;
    }
    view->Execute(method, *args, sender);
}

void NetworkClient::OnStateUpdate(std::int32_t sender, const Wire::StateUpdate& m) {
    if (!room_) return;
    NetworkView* view = views_.Find(m.view_id());
    // Not here (yet or any more), ours, or from a former controller: nothing to read.
    if (!view || IsController(*view) || sender != ControllerOf(*view)) return;
    // Reads into the buffer that RunSerializationPass also uses, so regular state traffic needs
    // few allocations.
    if (!FromWire(m.values(), streamValues_)) {
        log().Warning(fmt::format("network: state of view {} dropped: unreadable values", m.view_id()));
        return;
    }
    SerializeStream stream = SerializeStream::ForReading(std::move(streamValues_));
    CallObservers(*view, stream, sender);
    streamValues_ = stream.TakeValues();
    // Reading past the end or a wrong type shows that the two sides disagree on what is written.
    // What observers read before that is not undone; the log names the view.
    if (stream.failed())
        log().Warning(
            fmt::format("network: state of view {} did not match what its observers read", m.view_id()));
}

// Runs the observers one after another on the same stream, for writing and for reading alike. The
// order of the list must therefore agree between clients, or one observer would read another's
// values.
void NetworkClient::CallObservers(NetworkView& view, SerializeStream& stream, std::int32_t sender) {
    const MessageInfo info{sender, &view};
    const auto& observers = view.Observers();
    for (std::size_t i = 0; i < observers.size(); ++i) {
        // An observer may ask for the destruction of one that comes later in the list; that one is
        // not called any more.
        if (observers[i].component->destroyRequested()) continue;
        ViewObserver* hooks = observers[i].hooks;
        world_.Dispatch("OnSerializeView", [&] { hooks->OnSerializeView(stream, info); });
    }
}

}  // namespace Net
