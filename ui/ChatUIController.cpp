/*
 * Builds the chat panel, hands typed lines to the game manager and keeps the latest lines
 * received. Create assembles the boxes and stores the widgets in the controller; Awake then puts
 * the panel in its slot and connects the listeners, so the widgets must be set before Awake runs.
 * A received line goes into the deque, and ShowList makes the list refill its cells. Rows hold no
 * link to the panel: ChatMessageUIItem finds it through Instance and reads its text with Message,
 * which makes the deque the source of what is shown.
 */
#include "ui/ChatUIController.h"

#include "characters/Character.h"
#include "foundation/EventCenter.h"
#include "network/GameManager.h"
#include "platform/core/InstanceSlot.h"
#include "platform/core/World.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "profile/LabelLocal.h"
#include "profile/LanguageSetting.h"
#include "profile/ZLUserDataController.h"
#include "ui/ChatMessageUIItem.h"
#include "ui/InterfaceSound.h"

using Qor::Game::ChatMessageArgs;
using namespace Quorvel::Client::Game::Common;

namespace {

constexpr float kPanelWidth = 360.0f;
constexpr float kListHeight = 220.0f;
constexpr float kRowHeight = 32.0f;
constexpr float kSendWidth = 72.0f;
constexpr const char* kSendKey = "Chat_Send";
constexpr int kFontSize = 16;

// Awake and OnDestroy both build their callback here, so the listener removed names the same
// object and method as the one added.
Callback<ChatMessageArgs> Listener(ChatUIController& panel) {
    return Callback<ChatMessageArgs>(panel, &ChatUIController::ReceiveNewChatMsg);
}

// Anchors and pivot all sit at the lower-left corner, so `at` is the offset of the box's
// lower-left corner from the parent's and `size` is its full size.
Engine::RectTransform& Box(Engine::World& world, const char* name, Engine::RectTransform& parent,
                           Engine::Vector2 at, Engine::Vector2 size) {
    Engine::RectTransform& rt = Engine::RectTransform::Create(world, name, &parent);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    return rt;
}

Engine::Text& Label(Engine::World& world, Engine::RectTransform& parent) {
    Engine::RectTransform& rt = Engine::RectTransform::Create(world, "Text", &parent);
    rt.Stretch();
    auto& text = rt.gameObject().AddComponent<Engine::Text>();
    text.SetFontSize(kFontSize);
    text.SetAlignment(Engine::TextAnchor::MiddleLeft);
    return text;
}

// One line of the list: its text wraps at the list's width and sets the line's height.
Engine::GameObject& BuildLine(Engine::World& w) {
    Engine::RectTransform& rt = Engine::RectTransform::Create(w, "ChatLine");
    // The starting height is 16 + 4 = 20; the fitter below replaces it with the height the wrapped
    // text needs.
    rt.SetSizeDelta({kPanelWidth, kFontSize + 4.0f});
    auto& text = rt.gameObject().AddComponent<Engine::Text>();
    text.SetFontSize(kFontSize);
    auto& fitter = rt.gameObject().AddComponent<Engine::ContentSizeFitter>();
    fitter.SetVerticalFit(Engine::FitMode::PreferredSize);
    // ScrollCellIndex writes through this link; a row without it would show no text.
    rt.gameObject().AddComponent<ChatMessageUIItem>().msg = &text;
    return rt.gameObject();
}

}  // namespace

ChatUIController* ChatUIController::Instance() { return Engine::Slot<ChatUIController>().Get(); }

ChatUIController& ChatUIController::Create(Engine::World& world, Engine::RectTransform& parent,
                                           Engine::Vector2 corner) {
    // Construction stays open until the controller has its widgets. Awake connects just the ones
    // it finds, so a field set after it would leave the input or button without a listener.
    world.BeginConstruction();
    Engine::RectTransform& panel =
        Box(world, "ChatPanel", parent, corner, {kPanelWidth, kListHeight + kRowHeight});

    // The list sits above the input row: it starts at y 32 and is 220 high, which fills the
    // panel's 252.
    Engine::RectTransform& list = Box(world, "List", panel, {0.0f, kRowHeight}, {kPanelWidth, kListHeight});
    list.gameObject().AddComponent<Engine::Image>().SetColor({0.0f, 0.0f, 0.0f, 0.35f});
    auto& scroll = list.gameObject().AddComponent<Engine::ScrollList>();
    scroll.SetCellTemplate(std::make_shared<Engine::Template>(BuildLine));

    // The input takes 360 - 72 = 288 of the width, and the send button starts at x 288.
    Engine::RectTransform& inputBox = Box(world, "Input", panel, {0.0f, 0.0f}, {kPanelWidth - kSendWidth, kRowHeight});
    inputBox.gameObject().AddComponent<Engine::Image>().SetColor({0.1f, 0.1f, 0.1f, 0.8f});
    auto& input = inputBox.gameObject().AddComponent<Engine::InputField>();
    input.SetTextComponent(&Label(world, inputBox));
    input.SetCharacterLimit(InputCharacterLimit);

    Engine::RectTransform& sendBox =
        Box(world, "Send", panel, {kPanelWidth - kSendWidth, 0.0f}, {kSendWidth, kRowHeight});
    sendBox.gameObject().AddComponent<Engine::Image>().SetColor({0.25f, 0.25f, 0.25f, 0.9f});
    auto& send = sendBox.gameObject().AddComponent<Engine::Button>();
    InterfaceSound::Clicks(send);
    Engine::Text& sendText = Label(world, sendBox);
    sendText.SetText(LanguageSetting::GetString(kSendKey));
    sendText.SetWrap(false);
    // The caption carries its key as well as the text set above, so the label component can look
    // the text up by itself.
    LabelLocal& caption = sendText.gameObject().AddComponent<LabelLocal>();
    caption.key = kSendKey;
    caption.sortLabel = true;

    auto& controller = panel.gameObject().AddComponent<ChatUIController>();
    controller.putMessageInput = &input;
    controller.sendButton = &send;
    controller.scrollRect = &scroll;
    world.EndConstruction();
    return controller;
}

void ChatUIController::Awake() {
    Engine::Slot<ChatUIController>() = this;
    EventCenter::AddListener(EGameEvent::eGameEvent_ReceiveNewChatMsg, Listener(*this));
    if (putMessageInput)
        putMessageInput->onSubmit.AddListener([this](const std::string&) { SubmitMessage(); });
    if (sendButton) sendButton->onClick.AddListener([this] { SubmitMessage(); });
}

void ChatUIController::Update() {
    if (putMessageInput && world().Local<Engine::VirtualInput>().GetButtonDown(ChatButton))
        putMessageInput->ActivateInputField();
}

void ChatUIController::OnDestroy() {
    // A newer panel may have taken the slot in its own Awake; clearing it regardless would hide
    // that panel from Instance.
    if (Engine::Slot<ChatUIController>().Get() == this) Engine::Slot<ChatUIController>().Reset();
    EventCenter::RemoveListener(EGameEvent::eGameEvent_ReceiveNewChatMsg, Listener(*this));
}

void ChatUIController::SubmitMessage() {
    // The input is left untouched here, as there is nothing to send or clear.
    if (!putMessageInput || putMessageInput->text().empty()) return;
    Qor::Game::GameManager* manager = Qor::Game::GameManager::Instance();
    // The message needs a sender's ID, so without a manager or a local character nothing is sent,
    // though the input is still cleared below.
    const Qor::Character::Character* local = manager ? manager->localCharacter.Get() : nullptr;
    if (local)
        manager->AddOneChatMessage(ChatMessageArgs(local->ID(), ZLUserDataController::GetNickName(),
                                                   putMessageInput->text(), false,
                                                   ChatMessageArgs::TypedColor));
    putMessageInput->SetText("");
}

// Room is made before the new line is added, so the deque never grows past messageMaxCount: with
// 20 lines held, the 21st pushes out the oldest.
void ChatUIController::ReceiveNewChatMsg(const ChatMessageArgs& newMessage) {
    while (chatMessageArgs_.size() >= static_cast<std::size_t>(messageMaxCount)) chatMessageArgs_.pop_front();
    chatMessageArgs_.push_back(newMessage);
    // Counts past the cap and isn't reset by ClearMessage, so a reader can detect new lines even
    // when the deque's size stays at 20.
    ++received_;
    ShowList();
}

void ChatUIController::ClearMessage() {
    chatMessageArgs_.clear();
    ShowList();
}

const ChatMessageArgs* ChatUIController::Message(int idx) const {
    // The index is checked against the present size, because a row may ask for a line after the
    // list was cleared. The pointer returned is good until the deque next changes, so callers copy
    // what they keep.
    if (idx < 0 || idx >= static_cast<int>(chatMessageArgs_.size())) return nullptr;
    return &chatMessageArgs_[static_cast<std::size_t>(idx)];
}

void ChatUIController::ShowList() {
    if (!scrollRect) return;
    // The count is set before the refill, so that the cells are filled against the new number of
    // lines.
    scrollRect->SetTotalCount(static_cast<int>(chatMessageArgs_.size()));
    scrollRect->RefillCells(0);
}
