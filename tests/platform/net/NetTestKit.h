// Small components the client tests put into worlds: a listener that writes down every network
// event, a networked thing with remote calls and state, and the template that builds it.
#pragma once

#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/core/World.h"
#include "platform/net/ConnectionCallbacks.h"
#include "platform/net/InRoomCallbacks.h"
#include "platform/net/InstantiateCallback.h"
#include "platform/net/MatchmakingCallbacks.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/SerializeStream.h"
#include "platform/net/ViewObserver.h"
#include "tests/support/ClientWorlds.h"

namespace NetTest {

using Events = std::vector<std::string>;

// Joins the entries with single spaces in the table's own order, e.g. "b2=int 5 b3=int 0". A
// removed key shows as "b4=none", and an empty table gives an empty string.
inline std::string Show(const Net::PropertyTable& t) {
    std::string out;
    for (const auto& e : t) out += (out.empty() ? "" : " ") + e.key + "=" + e.value.Describe();
    return out;
}

// Writes down every callback, e.g. "entered 2", "room b1=int 3".
class Listener final : public Engine::Component,
                       public Net::ConnectionCallbacks,
                       public Net::MatchmakingCallbacks,
                       public Net::InRoomCallbacks {
public:
    explicit Listener(Engine::GameObject& owner) : Component(owner) {}
    // Registers with the client of its own world, so the list holds that one client's view of
    // events. What happened before this point is not in it.
    void Awake() override { world().Local<Net::NetworkClient>().AddCallbackTarget(*this); }

    void OnConnectedToMaster() override { events.push_back("connected"); }
    void OnDisconnected(Net::DisconnectCause cause) override {
        events.push_back(std::string("disconnected ") + Net::ToString(cause));
    }
    void OnCreatedRoom() override { events.push_back("created"); }
    // Only the code is kept. The message text is dropped, so tests can compare the whole entry,
    // e.g. "create failed 12".
    void OnCreateRoomFailed(int code, const std::string&) override {
        events.push_back(fmt::format("create failed {}", code));
    }
    void OnJoinedRoom() override { events.push_back("joined"); }
    void OnJoinRoomFailed(int code, const std::string&) override {
        events.push_back(fmt::format("join failed {}", code));
    }
    void OnJoinRandomFailed(int code, const std::string&) override {
        events.push_back(fmt::format("random failed {}", code));
    }
    void OnLeftRoom() override { events.push_back("left"); }
    // Players are written by actor number, which starts at 1, and not by the index of their
    // client.
    void OnPlayerEnteredRoom(const Net::Player& p) override {
        events.push_back(fmt::format("entered {}", p.actorNumber()));
    }
    void OnPlayerLeftRoom(const Net::Player& p) override {
        events.push_back(fmt::format("gone {}", p.actorNumber()));
    }
    // Holds just the keys of this change, not the whole table, so two writes show up as two
    // entries.
    void OnRoomPropertiesUpdate(const Net::PropertyTable& changed) override {
        events.push_back("room " + Show(changed));
    }
    void OnPlayerPropertiesUpdate(const Net::Player& p, const Net::PropertyTable& changed) override {
        events.push_back(fmt::format("player {} {}", p.actorNumber(), Show(changed)));
    }
    void OnMasterClientSwitched(const Net::Player& p) override {
        events.push_back(fmt::format("master {}", p.actorNumber()));
    }

    // Compares whole entries, so "entered 1" is not found in "entered 12". It searches the full
    // history: an event stays heard until the list is cleared, and a wait for a second event of
    // the same text would end at once.
    bool Heard(const std::string& event) const {
        for (const auto& e : events)
            if (e == event) return true;
        return false;
    }

    // In order of arrival, and public so that tests can clear it or compare it as a whole.
    Events events;
};

// The component belongs to the world; the reference is good only as long as that object lives.
inline Listener& AddListener(Engine::World& world) {
    return world.CreateObject("Listener").AddComponent<Listener>();
}

// Refuses a negative amount: a rule function of a declaration.
inline Net::CallRefusal NoNegative(const Net::MessageInfo&, const std::int32_t& amount) {
    // Zero is allowed. The upper limit is not checked here but in Thing::Give.
    return amount < 0 ? Net::CallRefusal::NotAllowed : Net::CallRefusal::None;
}

// The thing's calls, declared once.
namespace ThingCalls {
// The text is the name a caller passes to RPC, as in RPC("Say", ...), and the template arguments
// are the values that travel with it. The last argument says who may send the call.
inline constexpr Net::RemoteCall<std::int32_t, bool> Hit{"Hit", Net::Sender::Anyone};
inline constexpr Net::RemoteCall<std::string> Say{"Say", Net::Sender::Anyone};
inline constexpr Net::RemoteCall<std::vector<std::vector<std::int32_t>>> Teams{"Teams", Net::Sender::Anyone};
inline constexpr Net::RemoteCall<std::string> Own{"Own", Net::Sender::Controller};
inline constexpr Net::RemoteCall<> Master{"Master", Net::Sender::MasterClient};
// Takes a rule function in place of a kind of sender. With the check in Thing::Give this makes two
// stages: -1 is refused by the rule, 101 by the handler, and 0 to 100 are written down.
inline constexpr Net::RemoteCall<std::int32_t> Give{"Give", &NoNegative};
}  // namespace ThingCalls

// A networked thing: remote calls that write down what they got and from whom, and one integer
// of state in the serialization pass.
class Thing final : public Engine::Component, public Net::ViewObserver, public Net::InstantiateCallback {
public:
    explicit Thing(Engine::GameObject& owner) : Component(owner) {}

    void Awake() override {
        // The view must already be on the object, since the next lines use it. That is why
        // BuildThing and AddSceneThing add it before the Thing.
        view = GetComponent<Net::NetworkView>();
        // Copied now because the view could answer differently later; tests use the copies to
        // prove that owner and id were known this early.
        mineAtAwake = view->IsMine();
        idAtAwake = view->viewId();
        // Binding in Awake means the handlers are in place before Start, so buffered calls can be
        // delivered ahead of the first frame. A handler may leave out the trailing MessageInfo, as
        // Say, Teams, Own and Master do.
        view->Register(ThingCalls::Hit, *this, &Thing::Hit);
        view->Register(ThingCalls::Say, *this, &Thing::Say);
        view->Register(ThingCalls::Teams, *this, &Thing::Teams);
        view->Register(ThingCalls::Own, *this, &Thing::Own);
        view->Register(ThingCalls::Master, *this, &Thing::Master);
        view->Register(ThingCalls::Give, *this, &Thing::Give);
    }
    // Takes a snapshot at the first frame: a callsAtStart above zero means that calls were
    // delivered before the object's own Start.
    void Start() override {
        startedAtFrame = world().time().frameCount;
        callsAtStart = static_cast<int>(calls.size());
    }

    void Hit(std::int32_t amount, bool deadly, const Net::MessageInfo& info) {
        calls.push_back(fmt::format("Hit {} {} from {}", amount, deadly, info.senderActor));
    }
    void Say(std::string text) { calls.push_back("Say " + text); }
    // The nested lists are printed by the formatting library's range support, e.g. "Teams [[1, 2],
    // [3]]".
    void Teams(std::vector<std::vector<std::int32_t>> teams) {
        calls.push_back(fmt::format("Teams {}", teams));
    }
    void Own(const std::string& text) { calls.push_back("Own " + text); }
    void Master() { calls.push_back("Master"); }
    void Give(std::int32_t amount, const Net::MessageInfo& info) {
        // Returns before anything is written, so a refused amount leaves no entry in calls.
        // Exactly 100 still passes.
        if (amount > 100) {
            info.Refuse(Net::CallRefusal::BadValue, "more than 100");
            return;
        }
        calls.push_back(fmt::format("Give {}", amount));
    }

    void OnSerializeView(Net::SerializeStream& stream, const Net::MessageInfo&) override {
        // One line serves both directions: the stream either takes the value of state or
        // overwrites it. The counters tell which of the two this client has been doing.
        stream.Serialize(state);
        if (stream.IsReading())
            ++reads;
        else
            ++writes;
    }
    // Records the creator's actor number and how many calls came in before this callback.
    void OnNetworkInstantiate(const Net::MessageInfo& info) override {
        instantiatedBy = info.senderActor;
        callsBeforeInstantiate = static_cast<int>(calls.size());
    }

    Net::NetworkView* view = nullptr;
    bool mineAtAwake = false;
    std::int32_t idAtAwake = 0;
    // The -1 here and in the fields below means that the callback hasn't run yet, as 0 would be a
    // valid frame or count.
    int startedAtFrame = -1;
    int callsAtStart = -1;
    std::int32_t instantiatedBy = -1;
    int callsBeforeInstantiate = -1;
    std::int32_t state = 0;
    int reads = 0;
    int writes = 0;
    Events calls;
};

// The path under which tests register BuildThing; Instantiate finds the template by the same text.
inline constexpr const char* kThing = "Test/Thing";

// Gives the view no id of its own, unlike AddSceneThing: an object built from a template gets its
// id when it is instantiated.
inline Engine::GameObject& BuildThing(Engine::World& world) {
    Engine::GameObject& go = world.CreateObject("Thing");
    go.AddComponent<Net::NetworkView>();
    go.AddComponent<Thing>();
    return go;
}

// The things of a world, in creation order.
inline std::vector<Thing*> Things(Engine::World& world) { return world.FindObjectsOfType<Thing>(); }

// Gives null when this world has no such object, which tests use to check for absence as well as
// presence. It reads each thing's view, so it relies on Awake having set it.
inline Thing* ThingWithView(Engine::World& world, std::int32_t viewId) {
    for (Thing* t : Things(world))
        if (t->view->viewId() == viewId) return t;
    return nullptr;
}

// A scene object with a scene view, as every client's scene would build it.
inline Thing& AddSceneThing(Engine::World& world, std::int32_t sceneViewId) {
    Engine::GameObject& go = world.CreateObject("SceneThing");
    // The id is fixed by the caller. Each client must pass the same one, so that a call sent on
    // the object in one world reaches its counterpart in the others.
    go.AddComponent<Net::NetworkView>(sceneViewId);
    return go.AddComponent<Thing>();
}

}  // namespace NetTest
