/*
 * Links a room's game mode to the engine and the network client: frame updates, room changes,
 * disconnects and view data arrive here and go on to the mode if there is one. Awake registers the
 * manager for callbacks and chat calls, Initinalize gives it the view and the mode, and OnDestroy
 * undoes the registration. Chat lines are sent serialized and checked on arrival before they
 * become a game event. On pause it publishes a ping value and, as master, looks for another player
 * to take over.
 */
#include "network/GameManager.h"

#include <cctype>
#include <string>

#include "foundation/EventCenter.h"
#include "network/BaseNetworkMode.h"
#include "network/GameCalls.h"
#include "network/NetworkObjectSerialize.h"
#include "network/NetworkPropertyExtensions.h"
#include "network/PlayerPropertyType.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/InstanceSlot.h"
#include "platform/core/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/Player.h"

namespace Qor::Game {

namespace {

using Quorvel::Client::Game::Common::EGameEvent;
using Quorvel::Client::Game::Common::EventCenter;

Net::NetworkClient& ClientOf(Engine::World& world) { return world.Local<Net::NetworkClient>(); }

// The cast matters: isalnum is undefined for negative char values, which bytes outside ASCII can
// have.
bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text holds the name as a word of its own (not inside a longer name).
bool Names(const std::string& text, const std::string& name) {
    // An empty name would be found in any text.
    if (name.empty()) return false;
    // Goes on after a hit inside a longer word: in "Foxy and Fox" the name "Fox" fails at 0 and
    // matches at 9.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        const bool startsWord = at == 0 || !IsNameCharacter(text[at - 1]);
        if (startsWord && (end == text.size() || !IsNameCharacter(text[end]))) return true;
    }
    return false;
}

// Whether a line from `sender`, already under the sender's room name, may show: typed text in the
// typed colour; the death notice only as the sender's own; a prop notice naming no other player.
Net::CallRefusal LineRefusal(const ChatMessageArgs& line, const Net::NetworkClient& client,
                             std::int32_t sender, std::string& detail) {
    if (!line.systemMsg) {
        if (line.msgColor == ChatMessageArgs::TypedColor) return Net::CallRefusal::None;
        detail = "typed text in colour " + std::to_string(line.msgColor);
        return Net::CallRefusal::BadValue;
    }
    if (line.msgColor == ChatMessageArgs::DeathNoticeColor) {
        // Builds the notice anew from the sender's number and room name; the text must match it
        // exactly.
        if (line.msgInfo == ChatMessageArgs::DeathNotice(sender, line.nickname).msgInfo)
            return Net::CallRefusal::None;
        detail = "a death notice not of " + line.nickname + ": " + line.msgInfo;
        return Net::CallRefusal::NotAllowed;
    }
    if (line.msgColor != ChatMessageArgs::PropNoticeColor) {
        detail = "a notice in colour " + std::to_string(line.msgColor);
        return Net::CallRefusal::BadValue;
    }
    // Players who share the sender's name are skipped, since the sender may be named in its own
    // notice.
    for (const Net::Player* player : client.PlayerList())
        if (player->actorNumber() != sender && player->nickName() != line.nickname &&
            Names(line.msgInfo, player->nickName())) {
            detail = "a notice naming " + player->nickName() + ": " + line.msgInfo;
            return Net::CallRefusal::NotAllowed;
        }
    return Net::CallRefusal::None;
}

}  // namespace

GameManager::GameManager(Engine::GameObject& owner) : Component(owner) {}

GameManager::~GameManager() = default;

GameManager* GameManager::Instance() { return Engine::Slot<GameManager>().Get(); }

void GameManager::Awake() {
    Engine::Slot<GameManager>() = this;
    // Pairs with the removal in OnDestroy, so that the client does not keep a destroyed manager as
    // a target.
    ClientOf(world()).AddCallbackTarget(*this);
    if (auto* view = GetComponent<Net::NetworkView>())
        view->Register(GameCalls::ChatMessage, *this, &GameManager::OnChatMessage);
}

void GameManager::OnDestroy() {
    // A manager whose mode was never created has nothing to tear down.
    if (baseNetworkMode) baseNetworkMode->UnInitialize();
    ClientOf(world()).RemoveCallbackTarget(*this);
    // Another manager may have taken the slot since, and its entry must stay.
    if (Engine::Slot<GameManager>().Get() == this) Engine::Slot<GameManager>().Reset();
}

void GameManager::Initinalize(GameMode mode, std::unique_ptr<BaseNetworkMode> modeLogic) {
    // Set before the mode starts, because AddOneChatMessage drops lines while there is no view.
    gameNetworkView = GetComponent<Net::NetworkView>();
    InitializeGameMode(mode, std::move(modeLogic));
}

void GameManager::InitializeGameMode(GameMode mode, std::unique_ptr<BaseNetworkMode> modeLogic) {
    gameMode = mode;
    baseNetworkMode = std::move(modeLogic);
    // The mode is stored before it starts, so callbacks raised during its Initialize already reach
    // it. A null mode is accepted and leaves the manager idle.
    if (baseNetworkMode) baseNetworkMode->Initialize();
}

void GameManager::UnInitinalize(GameMode) {
    // The mode object is kept, so it still gets callbacks, and OnDestroy calls its UnInitialize
    // again.
    if (baseNetworkMode) baseNetworkMode->UnInitialize();
}

void GameManager::Update() {
    if (gameMode != GameMode::None && baseNetworkMode) baseNetworkMode->Update();
}

std::int32_t GameManager::GetPlayersCount() const {
    const Net::Room* room = ClientOf(world()).CurrentRoom();
    // Outside a room the count is 0.
    return room ? room->playerCount() : 0;
}

void GameManager::PlayAudioFun(Engine::AudioSource* audioSource,
                               const std::shared_ptr<const Engine::AudioClip>& audioClips, float Speed) {
    if (!audioSource || !audioClips) return;
    // The pitch is set on the source itself and stays there after this clip.
    audioSource->SetPitch(Speed);
    audioSource->PlayOneShot(audioClips);
}

// Shows nothing by itself: a line becomes a game event only in OnChatMessage, after its checks.
void GameManager::AddOneChatMessage(const ChatMessageArgs& messageArgs) {
    if (!gameNetworkView) return;
    gameNetworkView->Send(GameCalls::ChatMessage, Net::RpcTarget::All,
                          NetworkObjectSerialize::SerializeBinary(messageArgs));
}

// Checks run from cheap to specific: readable payload, claimed player, membership in the room,
// then the text. The first failure refuses the call and nothing is broadcast.
void GameManager::OnChatMessage(Net::Bytes parameters, const Net::MessageInfo& info) {
    world().log().Error(std::string(GameCalls::ChatMessage.name));  // a marker line for every chat call
    std::string error;
    auto message = NetworkObjectSerialize::DeserializeBinary<ChatMessageArgs>(parameters, &error);
    if (!message) {
        info.Refuse(Net::CallRefusal::BadValue, "unreadable payload (" + error + ")");
        return;
    }
    // The payload's player number is only a claim; the call's own sender number decides.
    if (message->playerId != info.senderActor) {
        info.Refuse(Net::CallRefusal::NotAllowed, "it claims player " + std::to_string(message->playerId));
        return;
    }
    const Net::NetworkClient& client = ClientOf(world());
    const Net::Player* sender = client.GetPlayer(info.senderActor);
    if (!sender) {
        info.Refuse(Net::CallRefusal::NotAllowed, "the sender is not in the room");
        return;
    }
    // Must come before LineRefusal, which compares notices with this name; the name from the
    // payload is thrown away.
    message->nickname = sender->nickName();
    std::string detail;
    if (const Net::CallRefusal refusal = LineRefusal(*message, client, info.senderActor, detail);
        refusal != Net::CallRefusal::None) {
        info.Refuse(refusal, detail);
        return;
    }
    EventCenter::Broadcast(EGameEvent::eGameEvent_ReceiveNewChatMsg, *message);
}

void GameManager::OnApplicationPause(bool paused) {
    Net::NetworkClient& client = ClientOf(world());
    if (!client.IsConnected() || !client.InRoom()) return;
    const Net::Player* local = client.LocalPlayer();
    // Back from the pause, the measured ping replaces PausedPing.
    if (!paused) {
        NetworkPropertyExtensions::SetPlayerProperty<std::int32_t>(local, PlayerPropertyType::Ping,
                                                                   client.GetPing());
        return;
    }
    if (local) {
        NetworkPropertyExtensions::SetPlayerProperty<std::int32_t>(local, PlayerPropertyType::Ping,
                                                                   PausedPing);
        // Sent at once, since no further frame may run while the application is paused.
        client.SendAllOutgoingCommands();
    }
    // Runs after the ping update; the second send pushes out the hand-over request for the same
    // reason.
    if (client.IsMasterClient()) {
        ChangeMasterClientifAvailble();
        client.SendAllOutgoingCommands();
    }
}

void GameManager::ChangeMasterClientifAvailble() {
    Net::NetworkClient& client = ClientOf(world());
    const Net::Room* room = client.CurrentRoom();
    // With fewer than two players there is nobody to hand over to.
    if (!client.IsMasterClient() || !room || room->playerCount() < 2) return;
    const std::vector<const Net::Player*>& players = client.PlayerList();
    if (players.empty()) return;
    // The first player listed stays the candidate when no remote player's ping is below the limit.
    const Net::Player* candidate = players.front();
    std::int32_t best = HandoverPingLimit;
    for (const Net::Player* player : players) {
        if (player->isLocal()) continue;
        const auto ping =
            NetworkPropertyExtensions::GetPlayerProperty<std::int32_t>(player, PlayerPropertyType::Ping);
        // A strict comparison, so the earlier player wins a tie: of remote pings 80, 50 and 50,
        // all under the limit, the second player is chosen.
        if (ping < best) {
            candidate = player;
            best = ping;
        }
    }
    world().log().Info("master hand-over to actor " + std::to_string(candidate->actorNumber()));
    // Naming the local player would change nothing.
    if (!candidate->isLocal()) client.SetMasterClient(candidate->actorNumber());
}

void GameManager::OnRoomPropertiesUpdate(const Net::PropertyTable& propertiesThatChanged) {
    // Room changes that arrive before a mode is set are dropped here, not kept for later.
    if (baseNetworkMode) baseNetworkMode->OnRoomPropertiesUpdate(propertiesThatChanged);
}

void GameManager::OnDisconnected(Net::DisconnectCause cause) {
    if (baseNetworkMode) baseNetworkMode->OnDisconnected(cause);
}

void GameManager::OnSerializeView(Net::SerializeStream& stream, const Net::MessageInfo& info) {
    if (baseNetworkMode) baseNetworkMode->OnSerializeView(stream, info);
}

}  // namespace Qor::Game
