// Every remote call of the game, sent by a sender its declared rule refuses (or with arguments of
// other kinds): each client refuses it with the enumerated reason and nothing changes anywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "characters/Character.h"
#include "characters/CharacterCalls.h"
#include "characters/GhostSoul.h"
#include "characters/InputProcessor.h"
#include "characters/StatusProcessor.h"
#include "foundation/EventCenter.h"
#include "match/MatchCalls.h"
#include "match/TeamDivision.h"
#include "network/ChatMessageArgs.h"
#include "network/GameCalls.h"
#include "network/GameManager.h"
#include "network/NetworkObjectSerialize.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/net/NetworkClient.h"
#include "tests/match/MatchRoom.h"

namespace {

namespace CharacterCalls = Qor::Character::CharacterCalls;
using Net::CallRefusal;
using Qor::Character::Character;
using Quorvel::Client::Game::Common::EGameEvent;
using Quorvel::Client::Game::Common::EventCenter;

// Counts the chat messages its world's event center hands out.
class ChatCount final : public Engine::Component {
public:
    explicit ChatCount(Engine::GameObject& owner) : Component(owner) {}
    void Awake() override { EventCenter::AddListener(EGameEvent::eGameEvent_ReceiveNewChatMsg, Handler()); }
    void OnDestroy() override { EventCenter::RemoveListener(EGameEvent::eGameEvent_ReceiveNewChatMsg, Handler()); }
    void Receive(Qor::Game::ChatMessageArgs) { ++count; }
    int count = 0;

private:
    Quorvel::Client::Game::Common::Callback<Qor::Game::ChatMessageArgs> Handler() {
        return Quorvel::Client::Game::Common::Callback<Qor::Game::ChatMessageArgs>(*this, &ChatCount::Receive);
    }
};

// A divided room of four: a human master, a living human, a dead human and the ghost. The table
// below reaches into it, so everything is public.
class RefusedCallsTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(room.JoinAll());
        ASSERT_TRUE(room.RunUntilDivided());
        ghost = room.IndexOf(room.controller(0).Ghosts.at(0)->ID());
        ASSERT_NE(ghost, 0) << "the cases want a human master";
        for (int i = 1; i < room.size(); ++i)
            if (i != ghost) (human == -1 ? human : dead) = i;
        room.In(dead, [&] { room.local(dead)->inputProcessor->SetIsDead(true); });
        ASSERT_TRUE(room.RunUntil([&] { return Copy(human, dead)->IsDead() && Copy(ghost, dead)->IsDead(); },
                                  600));
        for (int w = 0; w < room.size(); ++w)
            chats.push_back(&room.world(w).CreateObject("chat").AddComponent<ChatCount>());
        room.Step(60);
    }

    // World w's copy of client owner's character.
    Character* Copy(int w, int owner) {
        return room.In(w, [&] { return Character::Find(room.actor(owner)); });
    }
    Net::NetworkView& CharacterView(int from, int owner) { return *Copy(from, owner)->networkView; }
    Net::NetworkView& ControllerView(int from) { return *room.controller(from).view; }
    Net::NetworkView& ManagerView(int from) {
        return *room.In(from, [] { return Qor::Game::GameManager::Instance()->gameNetworkView.Get(); });
    }

    // What any of the calls could change, on every client.
    std::string State() {
        std::ostringstream out;
        for (int w = 0; w < room.size(); ++w) {
            out << "world " << w << ":";
            room.In(w, [&] {
                for (int owner = 0; owner < room.size(); ++owner) {
                    Character* c = Character::Find(room.actor(owner));
                    Engine::Animator* a = c->animator();
                    const auto* ghostSoul = Qor::Character::GhostSoul::Of(c);
                    const Engine::Vector3 p = c->transform().position();
                    out << " [" << c->skinName << " dead " << c->IsDead() << " life "
                        << c->statusProcessor->LifePoint << " speed " << c->MoveSpeed() << " effect "
                        << (!c->gameEffect.empty() && c->gameEffect[0]->activeSelf()) << " anim "
                        << (a ? a->currentState() : "-")
                        << (a && a->HasParameter("Punch") && a->GetBool("Punch")) << " visible "
                        << (ghostSoul && ghostSoul->isVisable) << " at " << std::lround(p.x * 100) << ","
                        << std::lround(p.z * 100) << "]";
                }
                const TeamDivision& d = TeamDivision::Current();
                out << " ghosts " << d.ghostIds().size() << " team0 " << d.team(0).size() << " results "
                    << room.controller(w).results().size() << " humans " << room.controller(w).Humans.size();
            });
            out << " sounds " << room.world(w).Local<Engine::AudioSystem>().log().entries().size() << " chats "
                << chats[static_cast<std::size_t>(w)]->count << " flashes " << room.window(w).calls.size()
                << "\n";
        }
        return out.str();
    }

    MatchRoom room{4, 2};
    int master = 0;
    int ghost = -1;
    int human = -1;  // a living human who is not master
    int dead = -1;   // a dead human who is not master
    std::vector<ChatCount*> chats;
};

struct RefusedCase {
    std::string_view call;
    CallRefusal reason;
    int RefusedCallsTest::*sender;
    // Sends the call from world `from`, inside it.
    std::function<void(RefusedCallsTest&, int from)> send;
};

TEST_F(RefusedCallsTest, EveryGameCallFromARefusedSenderChangesNothingAnywhere) {
    using T = RefusedCallsTest;
    using Qor::Character::PlayerAudioType;
    using Qor::Game::GameCalls::ChatMessage;
    const auto all = Net::RpcTarget::All;
    const std::vector<RefusedCase> cases = {
        {CharacterCalls::AnimatorTrigger.name, CallRefusal::NotController, &T::human,
         [&](T& t, int from) { t.CharacterView(from, 0).Send(CharacterCalls::AnimatorTrigger, all, "Punch"); }},
        {CharacterCalls::AnimatorTrigger.name, CallRefusal::NotAllowed, &T::master,
         [&](T& t, int from) { t.CharacterView(from, 0).Send(CharacterCalls::AnimatorTrigger, all, "BePunch"); }},
        {CharacterCalls::AnimatorTrigger.name, CallRefusal::BadValue, &T::master,
         [&](T& t, int from) { t.CharacterView(from, 0).Send(CharacterCalls::AnimatorTrigger, all, "Dance"); }},
        {CharacterCalls::LoadModel.name, CallRefusal::NotController, &T::human,
         [&](T& t, int from) { t.CharacterView(from, 0).Send(CharacterCalls::LoadModel, all, "User_Girl"); }},
        {CharacterCalls::DealtDamage.name, CallRefusal::NotAllowed, &T::master,
         [&](T& t, int from) { t.CharacterView(from, 0).Send(CharacterCalls::DealtDamage, all, 25, false); }},
        {CharacterCalls::DealtDamage.name, CallRefusal::NotAllowed, &T::dead,
         [&](T& t, int from) { t.CharacterView(from, 0).Send(CharacterCalls::DealtDamage, all, 25, false); }},
        {CharacterCalls::DealtDamage.name, CallRefusal::WrongArguments, &T::human,
         [&](T& t, int from) {
             t.CharacterView(from, 0).SendRpc(CharacterCalls::DealtDamage.name, all, {Net::Value("25"), false});
         }},
        {CharacterCalls::PlayerDead.name, CallRefusal::NotController, &T::human,
         [&](T& t, int from) { t.CharacterView(from, 0).Send(CharacterCalls::PlayerDead, all); }},
        {CharacterCalls::Transparent.name, CallRefusal::NotAllowed, &T::dead,
         [&](T& t, int from) { t.CharacterView(from, t.ghost).Send(CharacterCalls::Transparent, all, true, -1.0f); }},
        {CharacterCalls::Disple.name, CallRefusal::NotAllowed, &T::dead,
         [&](T& t, int from) { t.CharacterView(from, t.ghost).Send(CharacterCalls::Disple, all); }},
        {CharacterCalls::PlayAudio.name, CallRefusal::NotController, &T::human,
         [&](T& t, int from) { t.CharacterView(from, 0).Send(CharacterCalls::PlayAudio, all, PlayerAudioType::Punch); }},
        {CharacterCalls::EffectSwitch.name, CallRefusal::NotController, &T::human,
         [&](T& t, int from) { t.CharacterView(from, 0).Send(CharacterCalls::EffectSwitch, all, 0, true); }},
        {MatchCalls::DivideTeam.name, CallRefusal::NotMaster, &T::human,
         [&](T& t, int from) {
             const std::vector<std::int32_t> ghosts{t.room.actor(from)};
             const std::vector<std::vector<std::int32_t>> teams{
                 {t.room.actor(0)}, {t.room.actor(t.ghost)}, {t.room.actor(t.dead)}};
             t.ControllerView(from).Send(MatchCalls::DivideTeam, all, ghosts, teams, std::vector{0, 1, 2});
         }},
        {MatchCalls::InformGameResult.name, CallRefusal::NotAllowed, &T::human,
         [&](T& t, int from) {
             t.ControllerView(from).Send(MatchCalls::InformGameResult, all, t.room.actor(t.ghost), true);
         }},
        {MatchCalls::AdjustMoveSpeed.name, CallRefusal::NotMaster, &T::human,
         [&](T& t, int from) {
             t.ControllerView(from).Send(MatchCalls::AdjustMoveSpeed, all, t.room.actor(t.ghost));
         }},
        {ChatMessage.name, CallRefusal::NotAllowed, &T::human,
         [&](T& t, int from) {
             const Qor::Game::ChatMessageArgs claim(t.room.actor(0), "Ann", "I quit", false, 0);
             t.ManagerView(from).Send(ChatMessage, all, Qor::Game::NetworkObjectSerialize::SerializeBinary(claim));
         }},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(std::string(c.call) + ": " + Net::ToString(c.reason));
        for (int w = 0; w < room.size(); ++w) room.client(w).refusals().Clear();
        const std::string before = State();
        const int from = this->*c.sender;
        room.In(from, [&] { c.send(*this, from); });
        room.Step(10);
        EXPECT_EQ(State(), before);
        for (int w = 0; w < room.size(); ++w) {
            const Net::RefusalRecord& refusals = room.client(w).refusals();
            ASSERT_EQ(refusals.last().size(), 1u) << "world " << w;
            EXPECT_EQ(refusals.last().front().call, c.call) << "world " << w;
            EXPECT_EQ(refusals.last().front().reason, c.reason) << "world " << w;
            EXPECT_EQ(refusals.last().front().sender, room.actor(from)) << "world " << w;
        }
    }
}

}  // namespace
