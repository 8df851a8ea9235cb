// The chat panel of the match screen: the room's last lines in a recycling list, and the input where
// the local player types a line.
//
// Enter in the input, or the send button, hands the typed line to the room game manager, which sends
// it to every client, this one included; every line shown (typed chat and the game's notices) comes
// back through eGameEvent_ReceiveNewChatMsg, so sending never appends directly. An empty line sends
// nothing; the input takes at most InputCharacterLimit characters, well under what the service
// carries in one message (lines received are shown whatever their length). The last
// messageMaxCount lines are kept, oldest first. The virtual button "Chat" (T or Enter) puts the
// typing into the input.
#pragma once

#include <deque>

#include "network/ChatMessageArgs.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Engine {
class Button;
class InputField;
class RectTransform;
class ScrollList;
}  // namespace Engine

class ChatUIController final : public Engine::Component {
public:
    static constexpr int messageMaxCount = 20;
    static constexpr int InputCharacterLimit = 120;
    static constexpr const char* ChatButton = "Chat";

    explicit ChatUIController(Engine::GameObject& owner) : Component(owner) {}

    // The current world's live panel, or null.
    static ChatUIController* Instance();
    // Builds a panel under `parent`, its lower-left corner at `corner` from the parent's: "ChatPanel"
    // with "List" (lines "ChatLine"), "Input" and "Send".
    static ChatUIController& Create(Engine::World& world, Engine::RectTransform& parent, Engine::Vector2 corner);

    void SubmitMessage();
    void ReceiveNewChatMsg(const Qor::Game::ChatMessageArgs& newMessage);
    // Empties the list and the lines shown.
    void ClearMessage();

    const std::deque<Qor::Game::ChatMessageArgs>& chatMessageArgs() const { return chatMessageArgs_; }
    // Message idx, oldest first; null outside the list.
    const Qor::Game::ChatMessageArgs* Message(int idx) const;
    // Lines received since the panel was made (the match timeline reads them as they come).
    long long received() const { return received_; }

    Engine::Ref<Engine::InputField> putMessageInput;
    Engine::Ref<Engine::Button> sendButton;
    Engine::Ref<Engine::ScrollList> scrollRect;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowList();

    std::deque<Qor::Game::ChatMessageArgs> chatMessageArgs_;
    long long received_ = 0;
};
