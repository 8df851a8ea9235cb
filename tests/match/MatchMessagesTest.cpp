// Who may send the match controller's remote calls and which values it accepts; the ghost mode's
// handling of changed room keys.
#include <gtest/gtest.h>

#include "characters/Character.h"
#include "foundation/EventCenter.h"
#include "foundation/GameUtil.h"
#include "match/MatchCalls.h"
#include "match/TeamDivision.h"
#include "match/ZuzidUrozMode.h"
#include "network/GameManager.h"
#include "platform/net/NetworkClient.h"
#include "tests/match/MatchRoom.h"

namespace {

using IntArrays = std::vector<std::vector<std::int32_t>>;
using Ints = std::vector<std::int32_t>;

// Sends the call straight from one client's view and so passes by the controller's own way of
// dividing. That lets a test send faulty values or use a sender that is not the master. The relay
// afterwards brings the call to every client before the checks.
void SendDivision(MatchRoom& room, int from, const Ints& ghosts, const IntArrays& teams, const Ints& spawn) {
    room.In(from, [&] {
        room.controller(from).view->Send(MatchCalls::DivideTeam, Net::RpcTarget::All, ghosts, teams, spawn);
    });
    room.Relay();
}

const Net::RefusalRecord& Refusals(MatchRoom& room, int i) { return room.worlds().client(i).refusals(); }

// World i's latest refusal of the call; None when it refused none.
template <class... A>
Net::CallRefusal RefusalOf(MatchRoom& room, int i, const Net::RemoteCall<A...>& call) {
    const Net::RefusedCall* refused = Refusals(room, i).Last(call.name);
    return refused ? refused->reason : Net::CallRefusal::None;
}

TEST(DivisionMessageTest, OnlyASoundDivisionFromTheMasterIsApplied) {
    MatchRoom room(4);
    ASSERT_TRUE(room.JoinAll());
    room.Step(10);
    // Actors 1..4, four spawn spots; the sound form is ghosts [1], teams [2] [3] [4], spots 0 1 2.
    struct Bad {
        // A part of the refusal's detail text, so that a row refused for some other reason than
        // the intended one fails.
        const char* why;
        Ints ghosts;
        IntArrays teams;
        Ints spawn;
    };
    // With four spawn spots the valid indices run from 0 to 3, so both 4 and -1 are out of range.
    // A player counts as named twice within the teams, as 2 in the first such row, and also across
    // ghosts and teams, as 2 in the second.
    const Bad cases[] = {
        {"not three teams", {1}, {{2}, {3}}, {0, 1, 2}},
        {"teams of different sizes", {1}, {{2, 3}, {4}, {-1}}, {0, 1, 2}},
        {"teams of the wrong size", {1}, {{2, -1}, {3, -1}, {4, -1}}, {0, 1, 2}},
        {"twice", {1}, {{2}, {2}, {4}}, {0, 1, 2}},
        {"twice", {2}, {{2}, {3}, {4}}, {0, 1, 2}},
        {"wrong number of ghosts", {1, 2}, {{3}, {4}, {-1}}, {0, 1, 2}},
        {"no player ID", {1}, {{-5}, {3}, {4}}, {0, 1, 2}},
        {"out of range", {1}, {{2}, {3}, {4}}, {0, 1, 4}},
        {"out of range", {1}, {{2}, {3}, {4}}, {-1, 1, 2}},
        {"spawn spot 0 twice", {1}, {{2}, {3}, {4}}, {0, 0, 1}},
        {"not three spawn spots", {1}, {{2}, {3}, {4}}, {0, 1}},
    };
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.why);
        // Without this, Last could still return the refusal of the row before, and a row that was
        // wrongly accepted would pass the null check.
        for (int i = 0; i < 4; ++i) room.worlds().client(i).refusals().Clear();
        SendDivision(room, 0, bad.ghosts, bad.teams, bad.spawn);
        for (int i = 0; i < 4; ++i) {
            const Net::RefusedCall* refused = Refusals(room, i).Last(MatchCalls::DivideTeam.name);
            ASSERT_NE(refused, nullptr);
            EXPECT_EQ(refused->reason, Net::CallRefusal::BadValue);
            EXPECT_NE(refused->detail.find(bad.why), std::string::npos) << refused->detail;
            // No row may leave a division behind: the following ones would then be refused as
            // repeated and not for their values.
            EXPECT_FALSE(room.In(i, [] { return TeamDivision::Current().divided(); }));
        }
    }
    // The values are sound this time and only the sender is wrong, so the refusal must name the
    // sender. It is the latest one on every client, which is why the record needs no clearing
    // here.
    SendDivision(room, 1, {1}, {{2}, {3}, {4}}, {0, 1, 2});
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(RefusalOf(room, i, MatchCalls::DivideTeam), Net::CallRefusal::NotMaster);
        EXPECT_FALSE(room.In(i, [] { return TeamDivision::Current().divided(); }));
        EXPECT_TRUE(room.controller(i).Humans.empty());
    }
}

// Starts every test with four players in a divided round, once for each link case, and picks the
// clients to act as the ghost and as two humans who are not the master. Client 0 is the master.
class DividedRoomTest : public ::testing::TestWithParam<TestSupport::LinkCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(room.JoinAll());
        ASSERT_TRUE(room.RunUntilDivided());
        // The lists hold characters while the tests address clients, so the ghost's actor ID is
        // turned into a client index.
        ghost = room.IndexOf(room.controller(0).Ghosts.at(0)->ID());
        // The first client that is neither ghost nor master becomes human, the next one other:
        // with the ghost at 2, client 1 is human and client 3 is other.
        for (int i = 0; i < room.size(); ++i)
            if (i != ghost && i != 0) (human == -1 ? human : other) = i;
        ASSERT_NE(other, -1);
    }
    // The sender and the player that the result is about are given separately, so that a client
    // can report on someone else.
    void SendResult(int from, int aboutClient, bool win) {
        room.In(from, [&] { room.controller(from).InformGameResult(room.actor(aboutClient), win); });
        room.Relay();
    }
    // Gives the results shown in client i's window, oldest first, true for a win. This is what the
    // player sees, in contrast to the controller's results, which cover all players.
    std::vector<bool> Results(int i) {
        std::vector<bool> out;
        for (const auto& call : room.window(i).calls)
            if (call.kind == MatchWindowRecorder::CallKind::Result) out.push_back(call.isWin);
        return out;
    }

    MatchRoom room{4, 9, GetParam().conditions};
    int ghost = -1;
    int human = -1;  // neither the ghost nor the master
    int other = -1;  // another such human
};

TEST_P(DividedRoomTest, ASecondDivisionIsDropped) {
    // A copy, because a reference would change along with the list and the comparison at the end
    // would then prove nothing.
    const auto before = room.controller(1).Humans;
    // First the regular way: the master's controller notices the existing division itself and logs
    // it.
    room.In(0, [&] { room.controller(0).RandomTeam(); });
    EXPECT_TRUE(room.worlds().log(0).Contains("divided already", Engine::LogLevel::Info));
    const auto& d = *room.In(0, [] { return &TeamDivision::Current(); });
    // Then the message itself, past that check. The same players with their teams and spots
    // reversed are a sound division, so being the second one is the only ground for refusal.
    SendDivision(room, 0, d.ghostIds(), {d.team(2), d.team(1), d.team(0)}, {2, 1, 0});
    for (int i = 0; i < room.size(); ++i) {
        EXPECT_EQ(RefusalOf(room, i, MatchCalls::DivideTeam), Net::CallRefusal::Repeated);
        EXPECT_EQ(room.controller(i).Humans.size(), before.size());
    }
    // The sizes above would match after a mere reordering; this also compares the order, which the
    // reversed teams would have changed.
    EXPECT_TRUE(room.controller(1).Humans == before);
}

TEST_P(DividedRoomTest, OnlyTheMastersGhostWinsAndEachPlayersOwnLossAreApplied) {
    SendResult(human, ghost, true);   // a win from another than the master
    SendResult(0, human, true);       // a win for a human
    SendResult(human, other, false);  // another player's loss
    for (int i = 0; i < room.size(); ++i) {
        // Each of the three calls is refused on every client, its own sender included.
        EXPECT_EQ(Refusals(room, i).Count(MatchCalls::InformGameResult.name), 3);
        EXPECT_EQ(RefusalOf(room, i, MatchCalls::InformGameResult), Net::CallRefusal::NotAllowed);
        EXPECT_TRUE(room.controller(i).results().empty());
        EXPECT_TRUE(Results(i).empty());
    }
    SendResult(human, human, false);
    SendResult(human, human, false);  // the first result is final
    EXPECT_EQ(RefusalOf(room, other, MatchCalls::InformGameResult), Net::CallRefusal::Repeated);
    SendResult(0, ghost, true);
    // Each result appears only in the window of the player it is about, so other sees none, while
    // every controller records both.
    EXPECT_EQ(Results(human), std::vector<bool>{false});
    EXPECT_EQ(Results(ghost), std::vector<bool>{true});
    EXPECT_TRUE(Results(other).empty());
    for (int i = 0; i < room.size(); ++i) {
        EXPECT_EQ(room.controller(i).results().size(), 2u);
        // The repeated loss has not replaced or removed the first one.
        EXPECT_EQ(room.controller(i).results().at(room.actor(human)), false);
    }
}

TEST_P(DividedRoomTest, OnlyTheMasterSlowsAGhost) {
    // Taken before the refused call, so that the check after it can tell an unchanged speed.
    const float speed = room.local(ghost)->MoveSpeed();
    room.In(human, [&] {
        room.controller(human).view->Send(MatchCalls::AdjustMoveSpeed, Net::RpcTarget::All,
                                          room.actor(ghost));
    });
    room.Relay();
    EXPECT_EQ(room.local(ghost)->MoveSpeed(), speed);
    EXPECT_EQ(RefusalOf(room, ghost, MatchCalls::AdjustMoveSpeed), Net::CallRefusal::NotMaster);
    room.In(0, [&] {
        room.controller(0).view->Send(MatchCalls::AdjustMoveSpeed, Net::RpcTarget::All, room.actor(ghost));
    });
    room.Relay();
    // The target value and the call's arguments are the same as before; only the sender differs,
    // and now the speed is applied on the ghost's own client.
    EXPECT_EQ(room.local(ghost)->MoveSpeed(), GameUtil::SlowDownSpeed);
}

TEST(GhostModeTest, TheRoundStartDividesOnTheMasterOnly) {
    MatchRoom room(2);
    ASSERT_TRUE(room.JoinAll());
    room.Step(10);
    Net::PropertyTable table;
    table.Set("b1", Net::Value(static_cast<std::int32_t>(GameState::RoundRunning)));
    // Hands the changed key directly to the mode of one client, so no other client hears of the
    // round start. The ten steps after it give a division time to reach the others.
    const auto feed = [&](int i) {
        room.In(i,
                [&] { Qor::Game::GameManager::Instance()->baseNetworkMode->OnRoomPropertiesUpdate(table); });
        room.Step(10);
    };
    // Client 1 is not the master, so the round start must not make it divide, neither for itself
    // nor for client 0.
    feed(1);
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(room.In(i, [] { return TeamDivision::Current().divided(); }));
    // Only the master was told, yet both clients end up divided, because its division is sent to
    // all.
    feed(0);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(room.In(i, [] { return TeamDivision::Current().divided(); }));
    // The same key arriving again leads to another attempt, which stops at the existing division.
    feed(0);
    EXPECT_TRUE(room.worlds().log(0).Contains("divided already", Engine::LogLevel::Info));
}

TEST_P(DividedRoomTest, ALateStartWaitStartsNoCountdown) {
    // The wait's end arriving after the round began, or on a client that is not master, does nothing.
    room.In(0, [&] { room.controller(0).WaitForMorePlayers(); });
    room.In(1, [&] { room.controller(1).DoEnterArenaCountdown(); });
    room.Relay();
    for (int i = 0; i < room.size(); ++i) EXPECT_EQ(room.phase(i), GameState::RoundRunning);
    EXPECT_TRUE(Refusals(room, 1).last().empty());  // nothing was even sent
}

// A listener of the daybreak event.
class DaybreakCount final : public Engine::Component {
public:
    explicit DaybreakCount(Engine::GameObject& owner) : Component(owner) {}
    void Awake() override {
        Quorvel::Client::Game::Common::EventCenter::AddListener(
            Quorvel::Client::Game::Common::EGameEvent::eGameEvent_EnterDayBreak,
            Quorvel::Client::Game::Common::Callback<>(*this, &DaybreakCount::Count));
    }
    void Count() { ++count; }
    int count = 0;
};

TEST(GhostModeTest, ChangedKeysBecomeTheirReactions) {
    MatchRoom room(1);
    ASSERT_TRUE(room.JoinAll());
    room.Step(5);
    auto& mode = *room.In(0, [] { return Qor::Game::GameManager::Instance()->baseNetworkMode.get(); });
    auto& window = room.window(0);
    auto& daybreak = room.world(0).CreateObject("listener").AddComponent<DaybreakCount>();
    // Empties the recorded calls first, so each check sees only what its own change caused. The
    // key goes straight to the mode without passing through the room.
    const auto change = [&](const char* key, Net::Value value) {
        window.calls.clear();
        Net::PropertyTable table;
        table.Set(key, std::move(value));
        room.In(0, [&] { mode.OnRoomPropertiesUpdate(table); });
    };
    // Zero is a value like the others and reaches the window as None; it is not skipped as if the
    // key were unset.
    change("b12", Net::Value(std::int32_t{0}));
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0].state, ZuzidUrozState::None);
    change("b12", Net::Value(std::int32_t{3}));
    EXPECT_EQ(window.calls.at(0).state, ZuzidUrozState::ReleaseKey);
    // The listener must stay quiet for the other sub-phases; only the change to 4 below raises the
    // event.
    EXPECT_EQ(daybreak.count, 0);
    change("b12", Net::Value(std::int32_t{4}));
    EXPECT_EQ(daybreak.count, 1);
    // A value of the wrong type is logged as an error and goes no further, so the window gets no
    // call.
    change("b12", Net::Value("dawn"));
    EXPECT_TRUE(window.calls.empty());
    EXPECT_TRUE(room.worlds().log(0).Contains("changed to string", Engine::LogLevel::Error));
    change("b3", Net::Value(std::int32_t{2}));
    EXPECT_TRUE(window.calls.empty());
}

// Only the divided room is run over all link cases; the other suites here use plain TEST and run
// once, with the links that MatchRoom takes by default.
INSTANTIATE_TEST_SUITE_P(Links, DividedRoomTest, ::testing::ValuesIn(TestSupport::kLinkCases),
                         TestSupport::LinkCaseName);

}  // namespace
