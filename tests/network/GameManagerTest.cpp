#include "network/GameManager.h"

#include <gtest/gtest.h>

#include "foundation/EventCenter.h"
#include "tests/match/MatchWindowRecorder.h"
#include "match/ZuzidUrozMode.h"
#include "network/GameCalls.h"
#include "network/NetworkObjectSerialize.h"
#include "network/NetworkPropertyExtensions.h"
#include "network/PlayerPropertyType.h"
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
        EventCenter::RemoveListener(EGameEvent::eGameEvent_ReceiveNewChatMsg, Handler());
    }
    void Receive(ChatMessageArgs message) { messages.push_back(std::move(message)); }
    std::vector<ChatMessageArgs> messages;

private:
    Callback<ChatMessageArgs> Handler() { return Callback<ChatMessageArgs>(*this, &ChatLog::Receive); }
};

class GameManagerTest : public ::testing::Test {
protected:
    explicit GameManagerTest(int clients = 3) : worlds({.clients = clients}) {}

    void Start() {
        ASSERT_TRUE(worlds.JoinOneRoom());
        for (int i = 0; i < worlds.size(); ++i) {
            Engine::World& w = worlds.world(i);
            Engine::World::Scope scope(w);
            w.BeginConstruction();
            Engine::GameObject& object = w.CreateObject("GameManager");
            object.AddComponent<Net::NetworkView>(1);
            managers.push_back(&object.AddComponent<GameManager>());
            chats.push_back(&object.AddComponent<ChatLog>());
            w.EndConstruction();
            managers.back()->Initinalize(Qor::Game::GameMode::Normal,
                                         std::make_unique<Qor::Game::ZuzidUrozMode>());
        }
    }
    std::int32_t Actor(int i) { return worlds.client(i).LocalActorNumber(); }
    void SetPing(int i, std::int32_t ping) {
        Engine::World::Scope scope(worlds.world(i));
        NetworkPropertyExtensions::SetPlayerProperty(worlds.client(i).LocalPlayer(), PlayerPropertyType::Ping,
                                                     ping);
    }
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
        EXPECT_EQ(GameManager::Instance(), managers[static_cast<std::size_t>(i)]);
        EXPECT_EQ(GameManager::Instance()->GetPlayersCount(), 3);
        EXPECT_NE(GameManager::Instance()->baseNetworkMode, nullptr);
    }
    worlds.world(0).DestroyImmediate(managers[0]->gameObject());
    Engine::World::Scope scope(worlds.world(0));
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(GameManagerTest, AChatMessageReachesEveryClientOnceTheSenderIncluded) {
    Start();
    {
        Engine::World::Scope scope(worlds.world(1));
        managers[1]->AddOneChatMessage(ChatMessageArgs(Actor(1), "Ann", "hi", false, 0));
        EXPECT_EQ(chats[1]->messages.size(), 1u);  // at once, through its own call
    }
    worlds.Step(10);
    for (ChatLog* chat : chats) {
        ASSERT_EQ(chat->messages.size(), 1u);
        EXPECT_EQ(chat->messages[0], ChatMessageArgs(Actor(1), "Ann", "hi", false, 0));
    }
}

TEST_F(GameManagerTest, AMessageInAnotherPlayersNameIsDropped) {
    Start();
    {
        Engine::World::Scope scope(worlds.world(1));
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
        managers[1]->gameNetworkView->Send(Qor::Game::GameCalls::ChatMessage, Net::RpcTarget::All,
                                           Net::Bytes{0x0A, 0x05, 0x41});
        managers[1]->gameNetworkView->Send(Qor::Game::GameCalls::ChatMessage, Net::RpcTarget::All,
                                           Net::Bytes{});
    }
    worlds.Step(10);
    for (int i = 0; i < worlds.size(); ++i) {
        EXPECT_TRUE(chats[static_cast<std::size_t>(i)]->messages.empty());
        const Net::RefusalRecord& refusals = worlds.client(i).refusals();
        EXPECT_EQ(refusals.Count(Qor::Game::GameCalls::ChatMessage.name), 2);
        EXPECT_EQ(refusals.Last(Qor::Game::GameCalls::ChatMessage.name)->reason, Net::CallRefusal::BadValue);
    }
}

TEST_F(GameManagerTest, PausedMasterHandsOverToTheBestPingBelowTheLimit) {
    Start();
    SetPing(0, 80);
    SetPing(1, GameManager::PausedPing);
    SetPing(2, 120);
    worlds.Step(10);
    worlds.world(0).SetPaused(true);
    worlds.Step(10);
    for (int i = 0; i < worlds.size(); ++i)
        EXPECT_EQ(worlds.client(i).CurrentRoom()->masterClientId(), Actor(2));
    EXPECT_EQ(PingSeenBy(2, 0), GameManager::PausedPing);
    worlds.world(0).SetPaused(false);
    worlds.Step(10);
    EXPECT_EQ(PingSeenBy(2, 0), worlds.client(0).GetPing());
}

TEST_F(GameManagerTest, ARemotePlayerThatNeverWroteItsPingIsPreferred) {
    Start();
    SetPing(1, 300);
    worlds.Step(10);
    worlds.world(0).SetPaused(true);
    worlds.Step(10);
    EXPECT_EQ(worlds.client(1).CurrentRoom()->masterClientId(), Actor(2));
}

TEST_F(GameManagerTest, NoRemotePlayerBelowTheLimitLeavesTheFirstOfTheList) {
    Start();
    SetPing(1, 2000);
    SetPing(2, GameManager::PausedPing);
    worlds.Step(10);
    worlds.world(0).SetPaused(true);  // the first of the list is the master itself
    worlds.Step(10);
    EXPECT_EQ(worlds.client(1).CurrentRoom()->masterClientId(), Actor(0));
}

class LoneGameManagerTest : public GameManagerTest {
protected:
    LoneGameManagerTest() : GameManagerTest(1) {}
};

TEST_F(LoneGameManagerTest, AMasterAloneOnlyPublishesItsPause) {
    Start();
    worlds.world(0).SetPaused(true);
    worlds.Step(10);
    EXPECT_EQ(PingSeenBy(0, 0), GameManager::PausedPing);
    EXPECT_EQ(worlds.client(0).CurrentRoom()->masterClientId(), Actor(0));
}

TEST_F(LoneGameManagerTest, ADisconnectOpensTheWindowsNotice) {
    Start();
    auto& window = worlds.world(0).CreateObject("window").AddComponent<MatchWindowRecorder>();
    worlds.client(0).Disconnect();
    worlds.Step(2);
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0].kind, MatchWindowRecorder::CallKind::Disconnect);
}

TEST(GameManagerLifeTest, AManagerDestroyedBeforeItsModeTearsDownQuietly) {
    TestSupport::ClientWorlds worlds({.clients = 1});
    worlds.world(0).CreateObject("GameManager").AddComponent<GameManager>();
    worlds.Step(2);
    worlds.world(0).DestroyImmediate(*worlds.world(0).Find("GameManager"));
    worlds.Step(2);
    EXPECT_FALSE(worlds.log(0).Contains("threw"));
}

}  // namespace
