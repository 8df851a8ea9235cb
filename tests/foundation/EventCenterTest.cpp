/*
 * Checks the table of handlers that EventCenter keeps for each world: handlers are added under an
 * event id, a broadcast calls them in order, and a handler or broadcast of another signature is
 * refused with an exception. EventCenter's calls name no world, so a World::Scope must be open to
 * choose the table; the fixture holds one open for its own world. Listener components write what
 * they receive into a shared journal, which the tests compare with the calls they expect. The
 * tests towards the end cover the CEvent record, the printed table and the separation between
 * worlds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/EventCenter.h"
#include "foundation/PropType.h"
#include "platform/core/World.h"
#include "tests/support/common/LogCapture.h"

namespace {

using namespace Quorvel::Client::Game::Common;
using E = EGameEvent;

// A listening component that writes each call as "<label>:<argument>" into a shared journal.
class Listener : public Engine::Component {
public:
    // The journal is borrowed, so it must outlive the last call to this listener.
    Listener(Engine::GameObject& owner, std::string label, std::vector<std::string>& journal)
        : Component(owner), label_(std::move(label)), journal_(&journal) {}

    void OnPing() { Write("ping"); }
    void OnFlag(bool value) { Write(value ? "true" : "false"); }
    void OnOtherFlag(bool value) { Write(value ? "other true" : "other false"); }
    void OnProp(PropType type) { Write("prop " + std::to_string(static_cast<int>(type))); }
    // Differs from OnFlag in being const and taking a reference, yet it must still fit a
    // Callback<bool>.
    void OnConstFlag(const bool& value) const { Write(value ? "const true" : "const false"); }
    // The float is written by std::to_string, which gives six decimals, so 0.5 appears as
    // 0.500000.
    void OnSix(int i, bool b, float f, const std::string& s, PropType p, EGameEvent e) {
        Write(std::to_string(i) + (b ? " yes " : " no ") + std::to_string(f) + " " + s + " " +
              std::to_string(static_cast<int>(p)) + " " + ToString(e));
    }
    void OnRecord(const CEvent& evt) {
        // GetParam hands back a std::any, and the cast throws unless "who" was stored as exactly a
        // std::string; a plain literal would be kept as a const char*.
        Write(ToString(evt.GetEventId()) + " " + std::any_cast<std::string>(evt.GetParam("who")));
    }

private:
    // Const, so that OnConstFlag can call it; the journal can still grow because only the pointer
    // to it is const here.
    void Write(const std::string& what) const { journal_->push_back(label_ + ":" + what); }
    std::string label_;
    std::vector<std::string>* journal_;
};

// Handlers take each argument by value or by const reference, and of exactly the handler's type.
struct Taker : Engine::Component {
    using Component::Component;
    void ByValue(bool) {}
    void ByConstReference(const bool&) {}
    void ByReference(bool&) {}
    void OtherType(int) {}
};
// These rules are checked while compiling, and no Taker is ever created. A value or a const
// reference fits, but a reference through which the handler could change the argument does not.
static_assert(std::is_constructible_v<Callback<bool>, Taker&, void (Taker::*)(bool)>);
static_assert(std::is_constructible_v<Callback<bool>, Taker&, void (Taker::*)(const bool&)>);
static_assert(!std::is_constructible_v<Callback<bool>, Taker&, void (Taker::*)(bool&)>);
// A bool would convert to int in an ordinary call; here the parameter type must be the same.
static_assert(!std::is_constructible_v<Callback<bool>, Taker&, void (Taker::*)(int)>);
// A handler may not leave out trailing arguments either.
static_assert(!std::is_constructible_v<Callback<bool, bool>, Taker&, void (Taker::*)(bool)>);

// Two functions of one signature, so that only their addresses can tell the handlers made from
// them apart.
void FreeFlag(bool) {}
void OtherFreeFlag(bool) {}

class EventCenterTest : public testing::Test {
protected:
    Listener& Make(const std::string& label) {
        // Each listener gets an object of its own, so a test can destroy one without touching the
        // others.
        return world.CreateObject(label).AddComponent<Listener>(label, journal);
    }
    template <class F>
    std::string ThrownText(F&& call) {
        // Catches what derives from std::exception and returns its text; the text for no exception
        // makes a call that wrongly succeeds show up in the comparison.
        try {
            call();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(nothing thrown)";
    }

    Engine::World world;
    // Opens the world for the EventCenter calls of the test. Members are destroyed in reverse
    // order, so it closes before the world goes; the journal goes first of all, so a Listener must
    // not write while it is being destroyed.
    Engine::World::Scope scope{world};
    std::vector<std::string> journal;
};

using Strings = std::vector<std::string>;

// ---- signatures ----

TEST_F(EventCenterTest, AddingAnotherSignatureThrowsAndKeepsTheListeners) {
    Listener& a = Make("a");
    EventCenter::AddListener(E::eGameEvent_UpdatePropUI, Callback<PropType>(a, &Listener::OnProp));

    // The refused add is made twice, for the exception's type and for its text, and neither
    // attempt may change the table.
    EXPECT_THROW(EventCenter::AddListener(E::eGameEvent_UpdatePropUI, Callback<bool>(a, &Listener::OnFlag)),
                 ListenerException);
    EXPECT_EQ(
        ThrownText([&] {
            EventCenter::AddListener(E::eGameEvent_UpdatePropUI, Callback<bool>(a, &Listener::OnFlag));
        }),
        "Attempting to add listener with inconsistent signature for event type eGameEvent_UpdatePropUI. "
        "Current listeners have type Callback<PropType> and listener being added has type Callback<bool>");

    // The one line in the journal shows that the first listener is still there, once, and still
    // takes a PropType, whose Candle has the value 4.
    EventCenter::Broadcast(E::eGameEvent_UpdatePropUI, PropType::Candle);
    EXPECT_EQ(journal, Strings{"a:prop 4"});
}

TEST_F(EventCenterTest, BroadcastWithOtherArgumentsThrows) {
    Listener& a = Make("a");
    EventCenter::AddListener(E::eGameEvent_UpdatePropUI, Callback<PropType>(a, &Listener::OnProp));

    EXPECT_THROW(EventCenter::Broadcast(E::eGameEvent_UpdatePropUI, true), BroadcastException);
    EXPECT_EQ(ThrownText([] { EventCenter::Broadcast(E::eGameEvent_UpdatePropUI, true); }),
              "Broadcasting message \"eGameEvent_UpdatePropUI\" but listeners have a different signature "
              "than the broadcaster.");
    // A broadcast without arguments is a signature of its own and is refused like one with a wrong
    // argument.
    EXPECT_THROW(EventCenter::Broadcast(E::eGameEvent_UpdatePropUI), BroadcastException);
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventCenterTest, BroadcastWithoutListenersDoesNothing) {
    EXPECT_NO_THROW(EventCenter::Broadcast(E::eGameEvent_RewardVideoSuccess));
    EXPECT_NO_THROW(EventCenter::Broadcast(E::eGameEvent_UpdatePickBtnUI, true));
    // Broadcasting makes no entry, so it does not settle which signature the id takes later.
    EXPECT_FALSE(EventCenter::HasEntry(E::eGameEvent_RewardVideoSuccess));
}

TEST_F(EventCenterTest, HandlersTakeUpToSixArguments) {
    Listener& a = Make("a");
    using Six = Callback<int, bool, float, std::string, PropType, EGameEvent>;
    // The names go into the exception texts: std::string shows as "string", and a handler without
    // arguments has no angle brackets.
    EXPECT_EQ(Six::TypeName(), "Callback<int, bool, float, string, PropType, EGameEvent>");
    EXPECT_EQ(Callback<>::TypeName(), "Callback");

    EventCenter::AddListener(E::eGameEvent_ShowResult, Six(a, &Listener::OnSix));
    // std::string("x") gives the text the exact type that Six names; a bare literal is an array of
    // characters.
    EventCenter::Broadcast(E::eGameEvent_ShowResult, 7, true, 0.5f, std::string("x"), PropType::Key,
                           E::eGameEvent_SetGhost);
    EXPECT_EQ(journal, Strings{"a:7 yes 0.500000 x 6 eGameEvent_SetGhost"});
}

// ---- removal ----

TEST_F(EventCenterTest, RemovingTheLastHandlerDeletesTheEntry) {
    Listener& a = Make("a");
    const Callback<bool> handler(a, &Listener::OnFlag);
    const std::string unknown =
        "Attempting to remove listener for type \"eGameEvent_UpdatePickBtnUI\" but "
        "Messenger doesn't know about this event type.";
    // The same text is expected before the first add and after the last removal, since an id whose
    // handlers are all gone counts as unknown again.
    EXPECT_EQ(ThrownText([&] { EventCenter::RemoveListener(E::eGameEvent_UpdatePickBtnUI, handler); }),
              unknown);

    EventCenter::AddListener(E::eGameEvent_UpdatePickBtnUI, handler);
    EventCenter::RemoveListener(E::eGameEvent_UpdatePickBtnUI, handler);
    EXPECT_FALSE(EventCenter::HasEntry(E::eGameEvent_UpdatePickBtnUI));
    EXPECT_THROW(EventCenter::RemoveListener(E::eGameEvent_UpdatePickBtnUI, handler), ListenerException);
    EXPECT_EQ(ThrownText([&] { EventCenter::RemoveListener(E::eGameEvent_UpdatePickBtnUI, handler); }),
              unknown);
}

TEST_F(EventCenterTest, RemovingAnotherSignatureThrowsAndKeepsTheListeners) {
    Listener& a = Make("a");
    EventCenter::AddListener(E::eGameEvent_UpdatePropUI, Callback<PropType>(a, &Listener::OnProp));

    EXPECT_EQ(ThrownText([&] {
                  EventCenter::RemoveListener(E::eGameEvent_UpdatePropUI,
                                              Callback<bool>(a, &Listener::OnFlag));
              }),
              "Attempting to remove listener with inconsistent signature for event type "
              "eGameEvent_UpdatePropUI. Current listeners have type Callback<PropType> and listener being "
              "removed has type Callback<bool>");
    // The listener kept after the refused removal still answers: Cross has the value 3.
    EventCenter::Broadcast(E::eGameEvent_UpdatePropUI, PropType::Cross);
    EXPECT_EQ(journal, Strings{"a:prop 3"});
}

TEST_F(EventCenterTest, AnEmptyHandlerLeavesAnEntryThatNothingMatches) {
    EventCenter::AddListener(E::eGameEvent_SetGhost, Callback<>());
    EXPECT_TRUE(EventCenter::HasEntry(E::eGameEvent_SetGhost));

    // The signature matches here, Callback<> against Callback<>, but the entry holds nothing that
    // could be removed, so this is an error of its own.
    EXPECT_EQ(ThrownText([] { EventCenter::RemoveListener(E::eGameEvent_SetGhost, Callback<>()); }),
              "Attempting to remove listener with for event type \"eGameEvent_SetGhost\" but current "
              "listener is null.");
    EXPECT_THROW(EventCenter::Broadcast(E::eGameEvent_SetGhost), BroadcastException);

    // The entry is still open to a handler of any type.
    Listener& a = Make("a");
    // An entry holding nothing fixes no signature, so a Callback<bool> is taken although a
    // Callback<> opened the entry.
    EventCenter::AddListener(E::eGameEvent_SetGhost, Callback<bool>(a, &Listener::OnFlag));
    EventCenter::Broadcast(E::eGameEvent_SetGhost, false);
    EXPECT_EQ(journal, Strings{"a:false"});
}

TEST_F(EventCenterTest, HandlersRunInOrderAndRemovalTakesTheLastEqualOne) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    const Callback<bool> ha(a, &Listener::OnFlag);
    const Callback<bool> hb(b, &Listener::OnFlag);
    // Adding the same handler twice is allowed, and it then runs twice: the list is a, b, a.
    EventCenter::AddListener(E::eGameEvent_UpdateDoorBtnUI, ha);
    EventCenter::AddListener(E::eGameEvent_UpdateDoorBtnUI, hb);
    EventCenter::AddListener(E::eGameEvent_UpdateDoorBtnUI, ha);

    EventCenter::Broadcast(E::eGameEvent_UpdateDoorBtnUI, true);
    EXPECT_EQ(journal, (Strings{"a:true", "b:true", "a:true"}));

    journal.clear();
    // A newly built handler finds the one added earlier, because removal goes by equality. It
    // takes the last a and leaves a, b; taking the first would leave b, a and turn the journal
    // below around.
    EventCenter::RemoveListener(E::eGameEvent_UpdateDoorBtnUI, Callback<bool>(a, &Listener::OnFlag));
    // OnOtherFlag was never added, but the id is known and the signature fits, so the removal does
    // nothing and throws nothing.
    EventCenter::RemoveListener(E::eGameEvent_UpdateDoorBtnUI, Callback<bool>(a, &Listener::OnOtherFlag));
    EventCenter::Broadcast(E::eGameEvent_UpdateDoorBtnUI, false);
    EXPECT_EQ(journal, (Strings{"a:false", "b:false"}));
}

TEST_F(EventCenterTest, HandlersAreEqualWhenTheyCallTheSameOperationOnTheSameObject) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    // Lambdas cannot be compared, so a handler made from one is known by its owner and a key. The
    // row "same owner and key" holds two different lambdas and still expects them equal: a key
    // must therefore be unique among the operations of one owner, or a removal may take the wrong
    // one. The row "member against keyed" shows that a key is not matched with the name of a
    // member function.
    auto quiet = [](bool) {};
    struct Case {
        const char* what;
        Callback<bool> x, y;
        bool equal;
    };
    const Case cases[] = {
        {"same object and member", {a, &Listener::OnFlag}, {a, &Listener::OnFlag}, true},
        {"same object, other member", {a, &Listener::OnFlag}, {a, &Listener::OnOtherFlag}, false},
        {"other object, same member", {a, &Listener::OnFlag}, {b, &Listener::OnFlag}, false},
        {"const member", {a, &Listener::OnConstFlag}, {a, &Listener::OnConstFlag}, true},
        {"same plain function", {&FreeFlag}, {&FreeFlag}, true},
        {"other plain function", {&FreeFlag}, {&OtherFreeFlag}, false},
        {"same owner and key", {a, "key", quiet}, {a, "key", [](bool) {}}, true},
        {"same owner, other key", {a, "key", quiet}, {a, "other", quiet}, false},
        {"other owner, same key", {a, "key", quiet}, {b, "key", quiet}, false},
        {"member against keyed", {a, &Listener::OnFlag}, {a, "OnFlag", quiet}, false},
        {"two empty handlers", {}, {}, true},
        {"empty against member", {}, {a, &Listener::OnFlag}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.x == c.y, c.equal) << c.what;
}

TEST_F(EventCenterTest, RemoveAllListenerAndCleanupDeleteEntries) {
    Listener& a = Make("a");
    EventCenter::AddListener(E::eGameEvent_ReceiveNewChatMsg, Callback<>(a, &Listener::OnPing));
    EventCenter::AddListener(E::eGameEvent_SetGhost, Callback<>(a, &Listener::OnPing));
    EventCenter::AddListener(E::eGameEvent_UpdatePickBtnUI, Callback<bool>(a, &Listener::OnFlag));
    EventCenter::AddListener(E::eGameEvent_EnterDayBreak, Callback<>(a, &Listener::OnPing));

    // Removes the entry whatever the signature of its handlers, with no need to name them.
    EventCenter::RemoveAllListener(E::eGameEvent_EnterDayBreak);
    EventCenter::RemoveAllListener(E::eGameEvent_AdsWatchFail);  // no entry: nothing happens
    EXPECT_FALSE(EventCenter::HasEntry(E::eGameEvent_EnterDayBreak));

    EventCenter::MarkAsPermanent(E::eGameEvent_ReceiveNewChatMsg);
    // Clears the ids that are not marked as permanent, so the mark has to be set beforehand.
    EventCenter::Cleanup();
    EXPECT_TRUE(EventCenter::HasEntry(E::eGameEvent_ReceiveNewChatMsg));
    EXPECT_FALSE(EventCenter::HasEntry(E::eGameEvent_SetGhost));
    EXPECT_FALSE(EventCenter::HasEntry(E::eGameEvent_UpdatePickBtnUI));
}

// ---- during a broadcast ----

TEST_F(EventCenterTest, ABroadcastRunsTheListAsItStoodWhenItBegan) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    Listener& late = Make("late");
    const Callback<bool> hb(b, &Listener::OnFlag);
    bool added = false;
    // The first broadcast begins with the list adjust, b. Although adjust takes b out and adds
    // late, b still runs and late does not. The second begins with adjust, late, and shows both
    // changes.
    EventCenter::AddListener(E::eGameEvent_UpdateMonitorBtnUI, Callback<bool>(a, "adjust", [&](bool) {
                                 journal.push_back("a:adjust");
                                 // In the second broadcast b is already gone; the entry still
                                 // exists with the same signature, so this removal passes without
                                 // an exception.
                                 EventCenter::RemoveListener(E::eGameEvent_UpdateMonitorBtnUI, hb);
                                 // Without the flag, each broadcast would add one more copy of
                                 // late to the list.
                                 if (!added)
                                     EventCenter::AddListener(E::eGameEvent_UpdateMonitorBtnUI,
                                                              Callback<bool>(late, &Listener::OnFlag));
                                 added = true;
                             }));
    EventCenter::AddListener(E::eGameEvent_UpdateMonitorBtnUI, hb);

    EventCenter::Broadcast(E::eGameEvent_UpdateMonitorBtnUI, true);
    EXPECT_EQ(journal, (Strings{"a:adjust", "b:true"}));

    journal.clear();
    EventCenter::Broadcast(E::eGameEvent_UpdateMonitorBtnUI, false);
    EXPECT_EQ(journal, (Strings{"a:adjust", "late:false"}));
}

TEST_F(EventCenterTest, AHandlersExceptionReachesTheBroadcasterAndStopsTheRest) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    // Added first, so it throws before b has its turn; the empty journal shows that b was not
    // called.
    EventCenter::AddListener(E::eGameEvent_SetGhost,
                             Callback<>(a, "throw", [] { throw std::runtime_error("handler failed"); }));
    EventCenter::AddListener(E::eGameEvent_SetGhost, Callback<>(b, &Listener::OnPing));

    EXPECT_EQ(ThrownText([] { EventCenter::Broadcast(E::eGameEvent_SetGhost); }), "handler failed");
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventCenterTest, AHandlerWhoseObjectWasDestroyedIsSkipped) {
    Listener& gone = Make("gone");
    Listener& kept = Make("kept");
    Engine::GameObject& goneObject = world.CreateObject("plain");
    EventCenter::AddListener(E::eGameEvent_UpdatePickBtnUI, Callback<bool>(gone, &Listener::OnFlag));
    // The owner of a handler may be a plain object as well as a component; the handler lives as
    // long as that owner.
    EventCenter::AddListener(E::eGameEvent_UpdatePickBtnUI,
                             Callback<bool>(goneObject, "lambda", [&](bool) { journal.push_back("plain"); }));
    EventCenter::AddListener(E::eGameEvent_UpdatePickBtnUI, Callback<bool>(kept, &Listener::OnFlag));

    // Made while the listener exists, because `gone` may not be used once its object is destroyed.
    const Callback<bool> stale(gone, &Listener::OnFlag);
    world.DestroyImmediate(gone.gameObject());
    world.DestroyImmediate(goneObject);
    EXPECT_FALSE(stale.IsAlive());

    EventCenter::Broadcast(E::eGameEvent_UpdatePickBtnUI, true);
    EXPECT_EQ(journal, Strings{"kept:true"});

    // The handler of a destroyed object still finds its own entry.
    EventCenter::RemoveListener(E::eGameEvent_UpdatePickBtnUI, stale);
    journal.clear();
    // The broadcast skipped the dead handlers but did not take them out. With `stale` and kept
    // removed, the lambda of the destroyed plain object still holds the entry open.
    EventCenter::RemoveListener(E::eGameEvent_UpdatePickBtnUI, Callback<bool>(kept, &Listener::OnFlag));
    EXPECT_TRUE(EventCenter::HasEntry(E::eGameEvent_UpdatePickBtnUI));  // the plain object's lambda
}

// ---- records and the dump ----

TEST_F(EventCenterTest, SendEventBroadcastsTheRecordUnderItsId) {
    Listener& a = Make("a");
    // The handler is typed by the record itself, Callback<CEvent>, and not by the parameters
    // inside it, so records with any parameters fit the same id.
    EventCenter::AddListener(E::eGameEvent_ShowResult, Callback<CEvent>(a, &Listener::OnRecord));
    CEvent evt(E::eGameEvent_ShowResult);
    evt.AddParam("who", std::string("team 2"));
    EventCenter::SendEvent(evt);
    EXPECT_EQ(journal, Strings{"a:eGameEvent_ShowResult team 2"});
}

TEST(CEventTest, KeepsNamedParameters) {
    CEvent evt;
    EXPECT_EQ(evt.GetEventId(), EGameEvent{0});
    evt.AddParam("score", 3);
    // A second value under the same name replaces the first: the count stays 1 and the value
    // becomes 5. Names are compared with their case, so "Score" is not found.
    evt.AddParam("score", 5);
    EXPECT_EQ(evt.GetParamCount(), 1);
    EXPECT_EQ(std::any_cast<int>(evt.GetParam("score")), 5);
    EXPECT_TRUE(evt.HasParam("score"));
    EXPECT_FALSE(evt.HasParam("Score"));
    // A missing name gives an empty std::any and no exception, so a caller can test it before
    // casting.
    EXPECT_FALSE(evt.GetParam("missing").has_value());

    // The list comes back by reference, so this writes into the record itself and not into a copy.
    evt.GetParamList()["name"] = std::string("ghost");
    EXPECT_EQ(std::any_cast<std::string>(evt.GetParam("name")), "ghost");
}

TEST_F(EventCenterTest, PrintsTheTableOneLinePerId) {
    Listener& a = Make("a");
    EventCenter::AddListener(E::eGameEvent_UpdatePickBtnUI, Callback<bool>(a, &Listener::OnFlag));
    EventCenter::AddListener(E::eGameEvent_UpdatePropUI, Callback<PropType>(a, &Listener::OnProp));
    // Attached after the handlers are added and before the printing, so it holds just the lines of
    // the table.
    TestSupport::LogCapture log(world.log());

    EventCenter::PrEGameEventEventTable();
    // UpdatePropUI is printed first although it was added second, so the lines do not follow the
    // order of adding.
    EXPECT_EQ(log.Texts(), (Strings{"\t\t\t=== MESSENGER PrEGameEventEventTable ===",
                              "\t\t\teGameEvent_UpdatePropUI\t\tCallback<PropType>",
                              "\t\t\teGameEvent_UpdatePickBtnUI\t\tCallback<bool>", "\n"}));
}

// ---- one table per world ----

TEST(EventCenterWorldsTest, EachWorldHasItsOwnTable) {
    constexpr int kWorlds = 15;
    std::vector<std::unique_ptr<Engine::World>> worlds;
    std::vector<std::string> journal;
    for (int i = 0; i < kWorlds; ++i) {
        worlds.push_back(
            std::make_unique<Engine::World>(Engine::WorldDesc{.name = "client" + std::to_string(i)}));
        // Open for one round only, so each handler lands in the table of the world just made. Even
        // worlds use Callback<bool> and odd ones Callback<PropType> on the same id; in a shared
        // table the second add would throw.
        Engine::World::Scope scope(*worlds.back());
        Listener& l = worlds.back()->CreateObject("ui").AddComponent<Listener>(std::to_string(i), journal);
        // Different handler types on the same id never meet.
        if (i % 2 == 0)
            EventCenter::AddListener(E::eGameEvent_UpdatePickBtnUI, Callback<bool>(l, &Listener::OnFlag));
        else
            EventCenter::AddListener(E::eGameEvent_UpdatePickBtnUI, Callback<PropType>(l, &Listener::OnProp));
    }
    {
        // World 4 is even and therefore takes a bool; the handlers of the other worlds must stay
        // silent.
        Engine::World::Scope scope(*worlds[4]);
        EventCenter::Broadcast(E::eGameEvent_UpdatePickBtnUI, true);
    }
    {
        Engine::World::Scope scope(*worlds[7]);
        EventCenter::Broadcast(E::eGameEvent_UpdatePickBtnUI, PropType::Camera);
        // Empties the table of world 7 alone, and the entry of world 8 checked below has to
        // survive it.
        EventCenter::Cleanup();
    }
    EXPECT_EQ(journal, (Strings{"4:true", "7:prop 5"}));
    Engine::World::Scope scope(*worlds[8]);
    EXPECT_TRUE(EventCenter::HasEntry(E::eGameEvent_UpdatePickBtnUI));
}

}  // namespace
