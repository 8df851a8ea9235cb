// The room game manager of the match scene: it drives the room's game mode (which the match hands it)
// and forwards
// the network service's room-property, disconnect and serialization callbacks to it, holds the
// local player's character, relays chat messages and game notices to the room
// (GameCalls::ChatMessage),
// and, when the master client's application goes to the background, hands the master role to the
// remote player with the best ping so the match clock keeps running.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/GameMode.h"
#include "network/ChatMessageArgs.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/ConnectionCallbacks.h"
#include "platform/net/InRoomCallbacks.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/NetworkView.h"
#include "platform/net/ViewObserver.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Qor::Character {
class Character;
}

namespace Qor::Game {

class BaseNetworkMode;

class GameManager final : public Engine::Component,
                          public Net::InRoomCallbacks,
                          public Net::ConnectionCallbacks,
                          public Net::ViewObserver {
public:
    static constexpr std::int32_t PausedPing = 5000;  // the ping a paused player publishes
    static constexpr std::int32_t HandoverPingLimit = 1000;

    explicit GameManager(Engine::GameObject& owner);
    ~GameManager() override;

    // This world's manager, or null.
    static GameManager* Instance();

    // Takes the own view and the game mode the match made for `mode`. The character registry is
    // left as it is: it holds live characters only (each leaves it when destroyed), and a joiner's
    // scene already holds the room's characters when the controller starts.
    void Initinalize(GameMode mode, std::unique_ptr<BaseNetworkMode> modeLogic);
    void InitializeGameMode(GameMode mode, std::unique_ptr<BaseNetworkMode> modeLogic);
    void UnInitinalize(GameMode mode);

    // Players in the current room; 0 without a room.
    std::int32_t GetPlayersCount() const;
    // Plays the clip once on the source at the given pitch; nothing when either is missing.
    void PlayAudioFun(Engine::AudioSource* audioSource,
                      const std::shared_ptr<const Engine::AudioClip>& audioClips, float Speed);
    // Sends a chat line or game notice to every client of the room, this one included.
    void AddOneChatMessage(const ChatMessageArgs& messageArgs);
    // Receiver of GameCalls::ChatMessage. The payload must name the sender's own character (its
    // playerId is the sender's actor number as the service stamped it), and the line shows under
    // the sender's room name whatever nickname it carries. Typed text comes in the typed colour; a
    // death notice must be the sender's own ("<room name> Died"); a prop notice names no other
    // player of the room. Otherwise the call is refused: NotAllowed for a line in another player's
    // name, BadValue for an unreadable payload or a colour that does not fit.
    void OnChatMessage(Net::Bytes parameters, const Net::MessageInfo& info);
    // Master only, in a room of two or more: makes the remote player with the lowest ping below
    // 1000 ms master (the first of the list when none is).
    void ChangeMasterClientifAvailble();

    GameMode gameMode = GameMode::None;
    std::unique_ptr<BaseNetworkMode> baseNetworkMode;
    Engine::Ref<Net::NetworkView> gameNetworkView;
    Engine::Ref<Qor::Character::Character> localCharacter;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void OnRoomPropertiesUpdate(const Net::PropertyTable& propertiesThatChanged) override;
    void OnDisconnected(Net::DisconnectCause cause) override;
    void OnSerializeView(Net::SerializeStream& stream, const Net::MessageInfo& info) override;
};

}  // namespace Qor::Game
