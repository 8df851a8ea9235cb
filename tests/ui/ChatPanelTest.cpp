// The chat panel on the loopback room: typed lines sent through the room game manager and back,
// the last twenty kept with their colours, peer text shown as it came, and the chat key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "network/ChatMessageArgs.h"
#include "network/GameManager.h"
#include "network/NetworkObjectSerialize.h"
#include "platform/kits/touch/InputRouter.h"
#include "platform/net/wire/Framing.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQuery.h"
#include "profile/ZLUserDataController.h"
#include "tests/support/world/WireRecorder.h"
#include "tests/support/world/WorldRoom.h"
#include "ui/ChatMessageUIItem.h"
#include "ui/ChatUIController.h"
#include "ui/HudCanvas.h"
#include "ui/PlayerHud.h"

using Qor::Game::ChatMessageArgs;

namespace {

// Paths by which the UI queries find the input field and the send button.
constexpr const char* kInput = "ChatCanvas/ChatPanel/Input";
constexpr const char* kSend = "ChatCanvas/ChatPanel/Send";

// Runs in each client's world as its scene is built, so both clients have a chat panel.
void Scene(Engine::World& w) {
    PlayerHud::RegisterTemplate(w);
    HudCanvas::Create(w);
}

// Two clients share a room, with client 1's link recorded. Tests type through the UI or hand a
// message to the game manager, let Relay run the frames it needs to cross, then compare the
// panels' kept messages, the visible cells and the recorded wire calls. Client 0 is named Ann,
// which is the prefix its typed lines are expected to show.
class ChatPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder must be in place before joining, because it learns the room's call numbers
        // from the joined-room message.
        room.worlds().client(1).SetTransport(
            std::make_unique<WireRecorder>(room.worlds().loopback().CreateLink(), sent, relayed));
        room.In(0, [] { ZLUserDataController::SetNickName("Ann"); });
        room.worlds().client(0).SetNickName("Ann");  // lines are shown under the name the service knows
        ASSERT_TRUE(room.JoinAll());
    }
    ChatUIController& panel(int w) {
        return *room.In(w, [] { return ChatUIController::Instance(); });
    }
    Engine::UiQuery ui(int w) { return Engine::UiQuery(room.world(w)); }
    // The texts of world w's visible lines, top to bottom.
    std::vector<std::string> Lines(int w) {
        std::vector<std::string> out;
        // Reads the cells on display, which can be fewer than the messages the panel keeps.
        for (auto [index, cell] : panel(w).scrollRect->visibleCells())
            out.push_back(cell->GetComponent<Engine::Text>()->text());
        return out;
    }
    // Bypasses the input field, so a test can choose the name, the notice flag and the colour of a
    // message.
    void Notice(int w, ChatMessageArgs message) {
        room.In(w, [&] { Qor::Game::GameManager::Instance()->AddOneChatMessage(message); });
    }

    WorldRoom room{2, 131, Scene};
    std::vector<Net::Wire::ClientMessage> sent;
    std::vector<WireRecorder::Call> relayed;
    // The chat calls relayed to client 1.
    std::vector<WireRecorder::Call> Chats() const {
        std::vector<WireRecorder::Call> out;
        for (const auto& c : relayed)
            if (c.method == "OnChatMessage") out.push_back(c);
        return out;
    }
};

// Follows one line from the input field to both panels and compares its recorded payload byte for
// byte with the serialized message.
TEST_F(ChatPanelTest, TypedLineGoesThroughTheServiceAndShowsOnEveryClientOnce) {
    ASSERT_TRUE(room.In(0, [&] { return ui(0).Type(kInput, "hi") && ui(0).Submit(kInput); }));
    // Submitting clears the field at once, before any frame is run.
    EXPECT_EQ(room.In(0, [&] { return ui(0).TextOf(kInput); }), "");
    room.Relay();
    for (int w = 0; w < room.size(); ++w) {
        SCOPED_TRACE(w);
        // The sender's panel is checked too: its own line must appear once, not once locally and
        // again from the service.
        ASSERT_EQ(panel(w).chatMessageArgs().size(), 1u);
        EXPECT_EQ(Lines(w), std::vector<std::string>{"Ann: hi"});
    }
    const auto chats = Chats();
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].sender, room.actor(0));
    ASSERT_EQ(chats[0].call.args_size(), 1);
    const std::string& payload = chats[0].call.args(0).bytes_value();
    // The expected bytes carry the sender's actor number, the name, the text, no notice flag and
    // colour 0.
    EXPECT_EQ(Net::Bytes(payload.begin(), payload.end()),
              Qor::Game::NetworkObjectSerialize::SerializeBinary(ChatMessageArgs(room.actor(0), "Ann", "hi", false, 0)));
}

// The room numbers the call's name when client 0 first sends it; client 1 then sends it by number.
TEST_F(ChatPanelTest, LinesAfterTheFirstTravelByTheRoomsNumberForTheCall) {
    ASSERT_TRUE(room.In(0, [&] { return ui(0).Type(kInput, "hi") && ui(0).Submit(kInput); }));
    room.Relay();
    ASSERT_TRUE(room.In(1, [&] { return ui(1).Type(kInput, "ho") && ui(1).Submit(kInput); }));
    room.Relay();
    std::vector<Net::Wire::RemoteCall> calls;
    for (const auto& m : sent)
        if (m.has_remote_call()) calls.push_back(m.remote_call());
    const auto chats = Chats();
    ASSERT_FALSE(calls.empty());
    // Client 1's recorder holds just client 0's line here, as client 1's own line is not relayed
    // back to it.
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_NE(chats[0].call.call_id(), 0u);
    // An empty method shows that the name was left out, and the matching number below ties this
    // call to the one client 0 made.
    EXPECT_TRUE(calls.back().method().empty());
    EXPECT_EQ(calls.back().call_id(), chats[0].call.call_id());
    const auto lines = Lines(0);
    ASSERT_EQ(lines.size(), 2u);
    // Just the ending is checked, since the test sets no name for client 1.
    EXPECT_TRUE(lines[1].ends_with(": ho")) << lines[1];
}

// Both ways of sending are tried on an empty field first, then the button alone must send a typed
// line.
TEST_F(ChatPanelTest, TheSendButtonSubmitsAndAnEmptyLineSendsNothing) {
    room.In(0, [&] {
        EXPECT_TRUE(ui(0).Submit(kInput));
        EXPECT_TRUE(ui(0).Press(kSend));
    });
    room.Relay();
    EXPECT_TRUE(Chats().empty());
    EXPECT_TRUE(panel(1).chatMessageArgs().empty());

    // A single resulting line also shows that the empty attempts left nothing behind to arrive
    // late.
    room.In(0, [&] {
        ui(0).Type(kInput, "by button");
        ui(0).Press(kSend);
    });
    room.Relay();
    EXPECT_EQ(Lines(1), std::vector<std::string>{"Ann: by button"});
}

// Enter presses "Chat", which puts the typing into the input; the Enter that sends the line ends
// the edit and does not open it again, and Escape leaves it without sending.
TEST_F(ChatPanelTest, TheChatKeyOpensTheTypingAndTheEnterThatSendsDoesNotReopenIt) {
    Engine::World& w = room.world(0);
    // Keys go through a router bound like the real one, so one Enter can reach both the focused
    // input and the Chat button.
    Engine::InputRouter router(w);
    router.bindings().keyButtons.push_back({Engine::KeyCode::Return, ChatUIController::ChatButton});
    const auto typing = [&] { return room.In(0, [&] { return panel(0).putMessageInput->isFocused(); }); };
    const auto tap = [&](Engine::KeyCode key) {
        router.KeyDown(key);
        router.KeyUp(key);
        // The frame lets the press take effect before the focus is read.
        room.Step();
    };
    ASSERT_FALSE(typing());
    tap(Engine::KeyCode::Return);
    ASSERT_TRUE(typing());
    router.TextInput("hey");
    tap(Engine::KeyCode::Return);
    EXPECT_FALSE(typing()) << "the Enter that sent the line opened the typing again";
    room.Relay();
    EXPECT_EQ(Lines(1), std::vector<std::string>{"Ann: hey"});

    // This Enter opens the typing again, so the Escape below has an edit to leave.
    tap(Engine::KeyCode::Return);
    router.TextInput("not sent");
    tap(Engine::KeyCode::Escape);
    EXPECT_FALSE(typing());
    room.Relay();
    EXPECT_EQ(Lines(1), std::vector<std::string>{"Ann: hey"});
}

TEST_F(ChatPanelTest, TheInputStopsAtItsLimit) {
    // The text is 30 characters over the limit, so the field must cut it to exactly the limit.
    const std::string longLine(ChatUIController::InputCharacterLimit + 30, 'x');
    room.In(0, [&] { ui(0).Type(kInput, longLine); });
    EXPECT_EQ(panel(0).putMessageInput->text().size(), static_cast<std::size_t>(ChatUIController::InputCharacterLimit));
}

TEST_F(ChatPanelTest, TwentyOneLinesKeepTheLastTwentyOldestFirst) {
    for (int i = 0; i < 21; ++i)
        Notice(1, ChatMessageArgs(room.actor(1), "player1", "line " + std::to_string(i), false, 0));
    room.Relay();
    for (int w = 0; w < room.size(); ++w) {
        SCOPED_TRACE(w);
        const auto& kept = panel(w).chatMessageArgs();
        ASSERT_EQ(kept.size(), 20u);
        EXPECT_EQ(kept.front().msgInfo, "line 1");
        EXPECT_EQ(kept.back().msgInfo, "line 20");
        EXPECT_EQ(panel(w).scrollRect->totalCount(), 20);
        ASSERT_FALSE(Lines(w).empty());
        // The first visible cell is the oldest kept line, so the list is read from its top.
        EXPECT_EQ(Lines(w).front(), "player1: line 1");
    }
}

// Covers a typed line, a prop notice and a death notice, plus a line full of format marks and
// markup that must appear literally.
TEST_F(ChatPanelTest, LinesTakeTheirColourAndNoticesShowTheirTextAlone) {
    struct Case {
        ChatMessageArgs message;
        const char* shown;
        Engine::Color colour;
    };
    const std::int32_t bo = room.actor(1);
    const std::vector<Case> cases{
        {ChatMessageArgs(bo, "player1", "hello", false, ChatMessageArgs::TypedColor), "player1: hello", {1, 1, 1, 1}},
        {ChatMessageArgs(bo, "player1", "player1 Use Candle", true, ChatMessageArgs::PropNoticeColor),
         "player1 Use Candle", {0, 1, 0, 1}},
        {ChatMessageArgs::DeathNotice(bo, "player1"), "player1 Died", {1, 0, 0, 1}},
        {ChatMessageArgs(bo, "player1", "%s%n{0}<color=red>x</color>", false, ChatMessageArgs::TypedColor),
         "player1: %s%n{0}<color=red>x</color>", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) Notice(1, c.message);
    room.Relay();
    // All the lines must be visible at once, because cells and cases are compared by position.
    const auto cells = panel(0).scrollRect->visibleCells();
    ASSERT_EQ(cells.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].shown);
        const Engine::Text* text = cells[i].second->GetComponent<Engine::Text>();
        EXPECT_EQ(text->text(), cases[i].shown);
        EXPECT_EQ(text->color(), cases[i].colour);
    }
    // A colour number without a colour of its own falls back to white.
    EXPECT_EQ(ChatMessageUIItem::GetMsgColor(9), (Engine::Color{1, 1, 1, 1}));
}

TEST_F(ChatPanelTest, ClearingEmptiesTheListAndAnIndexOutsideShowsNothing) {
    Notice(1, ChatMessageArgs(room.actor(1), "player1", "one", false, 0));
    Notice(1, ChatMessageArgs(room.actor(1), "player1", "two", false, 0));
    room.Relay();
    ChatUIController& p = panel(0);
    ASSERT_EQ(p.scrollRect->totalCount(), 2);

    room.In(0, [&] {
        ChatMessageUIItem& item = *p.scrollRect->visibleCells().front().second->GetComponent<ChatMessageUIItem>();
        // With two messages the valid indices are 0 and 1, so 5 and -1 test both sides of the
        // range.
        item.ScrollCellIndex(5);
        EXPECT_EQ(item.msg->text(), "");
        item.ScrollCellIndex(-1);
        EXPECT_EQ(item.msg->text(), "");
        p.ClearMessage();
    });
    EXPECT_TRUE(p.chatMessageArgs().empty());
    EXPECT_EQ(p.scrollRect->totalCount(), 0);
    // The list's count is zero at once, while the visible cells are checked after a frame.
    room.Step();
    EXPECT_TRUE(Lines(0).empty());
}

}  // namespace
