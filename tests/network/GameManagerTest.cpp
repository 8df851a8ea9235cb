/*
 * Runs several client worlds in one process, joins them to one room and checks what a GameManager
 * in one of them makes the others see: chat lines shown or refused, the master role moving on a
 * pause, the notice after a disconnect, and teardown. Fixture tests call Start() before they use
 * the managers or chats, where index i stands for the same client in both. A test then acts inside
 * that client's World::Scope, steps the worlds so that traffic arrives, and reads the chat logs,
 * refusal records, player properties or master id of the observing clients.
 */
#include "network/GameManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/EventCenter.h"
#include "match/MatchWindowRecorder.h"
#include "match/ZuzidUrozMode.h"
#include "network/GameCalls.h"
#include "network/NetworkObjectSerialize.h"
#include "network/NetworkPropertyExtensions.h"
#include "network/PlayerPropertyType.h"
#include "platform/net/Player.h"
#include "tests/support/ClientWorlds.h"

namespace {

using Qor::Game::ChatMessageArgs;
using Qor::Game::GameManager;
using Quorvel::Client::Game::Common::Callback;
using Quorvel::Client::Game::Common::EGameEvent;
using Quorvel::Client::Game::Common::EventCenter;

// Keeps every chat message its world's event center broadcasts.
class ChatLog final : public Engine::Component {
public:
    explicit ChatLog(Engine::GameObject& owner) : Component(owner) {}
    void Awake() override { EventCenter::AddListener(EGameEvent::eGameEvent_ReceiveNewChatMsg, Handler()); }
    void OnDestroy() override {
        // Handler() builds a new Callback on each call, so this passes a second object bound to
        // the same instance and method as the one added in Awake.
        EventCenter::RemoveListener(EGameEvent::eGameEvent_ReceiveNewChatMsg, Handler());
    }
    void Receive(ChatMessageArgs message) { messages.push_back(std::move(message)); }
    std::vector<ChatMessageArgs> messages;

private:
    Callback<ChatMessageArgs> Handler() { return Callback<ChatMessageArgs>(*this, &ChatLog::Receive); }
};

// The vectors hold plain pointers to components that live in the worlds, so an entry is dead once
// its object has been destroyed.
class GameManagerTest : public ::testing::Test {
public:
    explicit GameManagerTest(int clients = 3) : worlds({.clients = clients}) {}

    // Returns void because gtest's ASSERT macros need that. All clients join before the first
    // manager is created, so each manager starts up with the room already complete.
    void Start() {
        ASSERT_TRUE(worlds.JoinOneRoom());
        for (int i = 0; i < worlds.size(); ++i) {
            Engine::World& w = worlds.world(i);
            Engine::World::Scope scope(w);
            w.BeginConstruction();
            Engine::GameObject& object = w.CreateObject("GameManager");
            // The view gets the same id in each world, which ties the separate managers together
            // as one networked object.
            object.AddComponent<Net::NetworkView>(1);
            managers.push_back(&object.AddComponent<GameManager>());
            chats.push_back(&object.AddComponent<ChatLog>());
            w.EndConstruction();
            // Runs after EndConstruction, when view, manager and chat log are all on the object,
            // and hands the manager ownership of its mode.
            managers.back()->Initinalize(Qor::Game::GameMode::Normal,
                                         std::make_unique<Qor::Game::ZuzidUrozMode>());
        }
    }
    // Converts a fixture index into the actor number that chat lines, refusals and masterClientId
    // are compared with.
    std::int32_t Actor(int i) { return worlds.client(i).LocalActorNumber(); }
    // Client i's nickname as the service has it.
    std::string RoomName(int i) { return worlds.client(0).GetPlayer(Actor(i))->nickName(); }
    // Writes the property as client i's own local player; the tests step the worlds before relying
    // on another client's copy.
    void SetPing(int i, std::int32_t ping) {
        Engine::World::Scope scope(worlds.world(i));
        NetworkPropertyExtensions::SetPlayerProperty(worlds.client(i).LocalPlayer(), PlayerPropertyType::Ping,
                                                     ping);
    }
    // Reads the observer's copy of the property, so it shows what has arrived there and not what
    // the player last wrote.
    std::int32_t PingSeenBy(int observer, int player) {
        Engine::World::Scope scope(worlds.world(observer));
        return NetworkPropertyExtensions::GetPlayerProperty<std::int32_t>(
            worlds.client(observer).GetPlayer(Actor(player)), PlayerPropertyType::Ping);
    }

    TestSupport::ClientWorlds worlds;
    std::vector<GameManager*> managers;
    std::vector<ChatLog*> chats;
};

TEST_F(GameManagerTest, InstanceAndPlayerCountPerWorld) {
    {
        Engine::World::Scope scope(worlds.world(0));
        EXPECT_EQ(GameManager::Instance(), nullptr);
    }
    Start();
    for (int i = 0; i < worlds.size(); ++i) {
        Engine::World::Scope scope(worlds.world(i));
        // The same static call gives a different manager in each pass, because the entered scope
        // decides which world's instance is returned.
        EXPECT_EQ(GameManager::Instance(), managers[static_cast<std::size_t>(i)]);
        EXPECT_EQ(GameManager::Instance()->GetPlayersCount(), 3);
        EXPECT_NE(GameManager::Instance()->baseNetworkMode, nullptr);
    }
    // managers[0] dangles after this line; only Instance() may be asked from here on.
    worlds.world(0).DestroyImmediate(managers[0]->gameObject());
    Engine::World::Scope scope(worlds.world(0));
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(GameManagerTest, AChatMessageReachesEveryClientOnceUnderTheSendersRoomName) {
    Start();
    {
        Engine::World::Scope scope(worlds.world(1));
        // The nickname passed in is "Ann", yet the expected line carries RoomName(1): the name
        // shown is taken from the room and not from the message.
        managers[1]->AddOneChatMessage(ChatMessageArgs(Actor(1), "Ann", "hi", false, 0));
        EXPECT_EQ(chats[1]->messages.size(), 1u);  // at once, through its own call
    }
    worlds.Step(10);
    for (ChatLog* chat : chats) {
        // For the sender this also proves that the copy shown at once is not shown again when the
        // worlds step.
        ASSERT_EQ(chat->messages.size(), 1u);
        EXPECT_EQ(chat->messages[0], ChatMessageArgs(Actor(1), RoomName(1), "hi", false, 0));
    }
}

// A line client 1 sends in its own id: what every client shows of it, or why each refuses it.
struct LineCase {
    const char* what;
    // A function and not a ready message, because the cases are built when the suite is
    // registered, while actor numbers and room names exist only after Start().
    std::function<ChatMessageArgs(GameManagerTest&)> line;
    Net::CallRefusal refusal;  // None: shown, under client 1's room name
};

class ChatLineTest : public GameManagerTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ChatLineTest, ALineShowsOnlyAsTheSendersOwn) {
    const LineCase& t = GetParam();
    SCOPED_TRACE(t.what);
    Start();
    const ChatMessageArgs sent = t.line(*this);
    {
        Engine::World::Scope scope(worlds.world(1));
        managers[1]->AddOneChatMessage(sent);
    }
    worlds.Step(10);
    for (int i = 0; i < worlds.size(); ++i) {
        SCOPED_TRACE("world " + std::to_string(i));
        // The sender's world is checked like the others, so a refused line must not appear on the
        // sender's own screen either.
        const auto& shown = chats[static_cast<std::size_t>(i)]->messages;
        const Net::RefusedCall* refused =
            worlds.client(i).refusals().Last(Qor::Game::GameCalls::ChatMessage.name);
        if (t.refusal == Net::CallRefusal::None) {
            EXPECT_EQ(refused, nullptr);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].nickname, RoomName(1));
            EXPECT_EQ(shown[0].msgInfo, sent.msgInfo);
            continue;
        }
        EXPECT_TRUE(shown.empty());
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->reason, t.refusal);
        EXPECT_EQ(refused->sender, Actor(1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ChatLineTest,
    ::testing::Values(
        LineCase{"its own death notice",
                 [](GameManagerTest& t) { return ChatMessageArgs::DeathNotice(t.Actor(1), t.RoomName(1)); },
                 Net::CallRefusal::None},
        LineCase{"a fake death notice under another nickname",
                 [](GameManagerTest& t) {
                     // The sender id is right, but the notice speaks for a nickname that is not
                     // the sender's, so it is NotAllowed and not BadValue.
                     return ChatMessageArgs(t.Actor(1), "Player358", "Player358 Died", true, 2);
                 },
                 Net::CallRefusal::NotAllowed},
        LineCase{"another player's death notice",
                 [](GameManagerTest& t) { return ChatMessageArgs::DeathNotice(t.Actor(1), t.RoomName(2)); },
                 Net::CallRefusal::NotAllowed},
        LineCase{"typed text in the death colour",
                 [](GameManagerTest& t) {
                     // Colour 2 is accepted in the death notice above, but here the notice flag is
                     // false; that mismatch makes it a BadValue, although the text also names
                     // another player.
                     return ChatMessageArgs(t.Actor(1), t.RoomName(1), t.RoomName(2) + " Died", false, 2);
                 },
                 Net::CallRefusal::BadValue},
        LineCase{"a prop notice naming the sender",
                 [](GameManagerTest& t) {
                     // Accepted although the nickname field says "Ann": the text names the sender,
                     // and the shown nickname is replaced by the room name.
                     return ChatMessageArgs(t.Actor(1), "Ann", t.RoomName(1) + " found the key", true, 1);
                 },
                 Net::CallRefusal::None},
        LineCase{"a prop notice naming another player",
                 [](GameManagerTest& t) {
                     // The reverse of the case before: the nickname field is the sender's own, but
                     // the text names client 2, and that is enough for a refusal.
                     return ChatMessageArgs(t.Actor(1), t.RoomName(1), t.RoomName(2) + " found the key", true,
                                            ChatMessageArgs::PropNoticeColor);
                 },
                 Net::CallRefusal::NotAllowed},
        LineCase{"a notice in no colour of the game",
                 [](GameManagerTest& t) { return ChatMessageArgs(t.Actor(1), t.RoomName(1), "hi", true, 7); },
                 Net::CallRefusal::BadValue}));

TEST_F(GameManagerTest, AMessageInAnotherPlayersNameIsDropped) {
    Start();
    {
        Engine::World::Scope scope(worlds.world(1));
        // Client 1 sends, but the message claims client 2's actor number. The refusal below must
        // record Actor(1), the real sender, and not the claimed one.
        managers[1]->AddOneChatMessage(ChatMessageArgs(Actor(2), "Bob", "I quit", false, 0));
    }
    worlds.Step(10);
    for (int i = 0; i < worlds.size(); ++i) {
        EXPECT_TRUE(chats[static_cast<std::size_t>(i)]->messages.empty());
        const Net::RefusedCall* refused =
            worlds.client(i).refusals().Last(Qor::Game::GameCalls::ChatMessage.name);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->reason, Net::CallRefusal::NotAllowed);
        EXPECT_EQ(refused->sender, Actor(1));
    }
}

TEST_F(GameManagerTest, AnUnreadablePayloadIsDropped) {
    Start();
    {
        Engine::World::Scope scope(worlds.world(1));
        // Sends through the view directly, because AddOneChatMessage takes a finished
        // ChatMessageArgs and could not produce a malformed payload.
        managers[1]->gameNetworkView->Send(Qor::Game::GameCalls::ChatMessage, Net::RpcTarget::All,
                                           Net::Bytes{0x0A, 0x05, 0x41});
        managers[1]->gameNetworkView->Send(Qor::Game::GameCalls::ChatMessage, Net::RpcTarget::All,
                                           Net::Bytes{});
    }
    worlds.Step(10);
    for (int i = 0; i < worlds.size(); ++i) {
        EXPECT_TRUE(chats[static_cast<std::size_t>(i)]->messages.empty());
        const Net::RefusalRecord& refusals = worlds.client(i).refusals();
        // Two sends, one malformed and one empty, so each client counts 2, including the sender,
        // as the target is All.
        EXPECT_EQ(refusals.Count(Qor::Game::GameCalls::ChatMessage.name), 2);
        EXPECT_EQ(refusals.Last(Qor::Game::GameCalls::ChatMessage.name)->reason, Net::CallRefusal::BadValue);
    }
}

TEST_F(GameManagerTest, PausedMasterHandsOverToTheBestPingBelowTheLimit) {
    Start();
    SetPing(0, 80);
    // Client 1 sits at the value a paused client publishes, which does not qualify. That leaves
    // client 2 with 120 as the new master; the 80 belongs to the master that is pausing.
    SetPing(1, GameManager::PausedPing);
    SetPing(2, 120);
    // The pings have to reach client 0 before it pauses, since it chooses from its own copies.
    worlds.Step(10);
    worlds.world(0).SetPaused(true);
    worlds.Step(10);
    for (int i = 0; i < worlds.size(); ++i)
        EXPECT_EQ(worlds.client(i).CurrentRoom()->masterClientId(), Actor(2));
    EXPECT_EQ(PingSeenBy(2, 0), GameManager::PausedPing);
    worlds.world(0).SetPaused(false);
    worlds.Step(10);
    // Resuming must replace the published pause value with the client's real ping, or it would go
    // on looking paused to the others.
    EXPECT_EQ(PingSeenBy(2, 0), worlds.client(0).GetPing());
}

TEST_F(GameManagerTest, ARemotePlayerThatNeverWroteItsPingIsPreferred) {
    Start();
    // Client 2 is left without a ping on purpose: the missing value ranks ahead of client 1's 300.
    SetPing(1, 300);
    worlds.Step(10);
    worlds.world(0).SetPaused(true);
    worlds.Step(10);
    EXPECT_EQ(worlds.client(1).CurrentRoom()->masterClientId(), Actor(2));
}

TEST_F(GameManagerTest, NoRemotePlayerBelowTheLimitLeavesTheFirstOfTheList) {
    Start();
    // Both remote players are out of range here, one by a large ping and one by the pause value,
    // so the master role stays with client 0.
    SetPing(1, 2000);
    SetPing(2, GameManager::PausedPing);
    worlds.Step(10);
    worlds.world(0).SetPaused(true);  // the first of the list is the master itself
    worlds.Step(10);
    EXPECT_EQ(worlds.client(1).CurrentRoom()->masterClientId(), Actor(0));
}

// The same fixture with a single client, so the room has no remote player to hand the master role
// to.
class LoneGameManagerTest : public GameManagerTest {
protected:
    LoneGameManagerTest() : GameManagerTest(1) {}
};

TEST_F(LoneGameManagerTest, AMasterAloneOnlyPublishesItsPause) {
    Start();
    worlds.world(0).SetPaused(true);
    worlds.Step(10);
    // Observer and player are the same client, so this reads back its own published property.
    EXPECT_EQ(PingSeenBy(0, 0), GameManager::PausedPing);
    EXPECT_EQ(worlds.client(0).CurrentRoom()->masterClientId(), Actor(0));
}

TEST_F(LoneGameManagerTest, ADisconnectOpensTheWindowsNotice) {
    Start();
    // The recorder must exist in the same world before the disconnect, as it can only record calls
    // made after that.
    auto& window = worlds.world(0).CreateObject("window").AddComponent<MatchWindowRecorder>();
    worlds.client(0).Disconnect();
    worlds.Step(2);
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0].kind, MatchWindowRecorder::CallKind::Disconnect);
}

// Uses no fixture, so no room is joined and Initinalize is never called: the manager is stepped
// and destroyed without having been given a mode.
TEST(GameManagerLifeTest, AManagerDestroyedBeforeItsModeTearsDownQuietly) {
    TestSupport::ClientWorlds worlds({.clients = 1});
    worlds.world(0).CreateObject("GameManager").AddComponent<GameManager>();
    worlds.Step(2);
    worlds.world(0).DestroyImmediate(*worlds.world(0).Find("GameManager"));
    worlds.Step(2);
    // Looks for the failure in the world's log, where the word "threw" would mark it.
    EXPECT_FALSE(worlds.log(0).Contains("threw"));
}

}  // namespace
