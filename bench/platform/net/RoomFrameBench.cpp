// One frame of a full room: fifteen client worlds on the loopback service, each moving its own
// networked character (transform and one integer of state at 10 passes a second), with and
// without a burst of remote calls to all.
#include <benchmark/benchmark.h>

#include "platform/net/NetworkTransform.h"
#include "platform/net/NetworkView.h"
#include "platform/net/SerializeStream.h"
#include "tests/support/ClientWorlds.h"

namespace {

// Body is the networked character: its Update advances state and position for the owner only,
// OnSerializeView passes state to the stream, and Ping takes the remote calls. BuildBody is
// registered as a template before the clients join, and RoomFrame then has each client instantiate
// it once. Sixty untimed frames follow, and the timed loop issues the calls and steps all worlds
// together.
struct Body final : Engine::Component, Net::ViewObserver {
    explicit Body(Engine::GameObject& owner) : Component(owner) {}
    void Awake() override {
        // The pointer is used unchecked here and in Update, so BuildBody has to add the
        // NetworkView before Body.
        view = GetComponent<Net::NetworkView>();
        view->RegisterRpc("Ping", *this, &Body::Ping);
    }
    void Update() override {
        if (!view->IsMine()) return;
        ++state;
        // Moves a little every frame, between -5 and 5, so the transform keeps having changes to
        // send.
        transform().SetPosition({std::sin(state * 0.01f) * 5.0f, 0.0f, 0.0f});
    }
    void Ping(std::int32_t n, std::string text) { received += n + static_cast<int>(text.size()); }
    void OnSerializeView(Net::SerializeStream& s, const Net::MessageInfo&) override { s.Serialize(state); }
    Net::NetworkView* view = nullptr;
    std::int32_t state = 0;
    int received = 0;
};

Engine::GameObject& BuildBody(Engine::World& world) {
    Engine::GameObject& go = world.CreateObject("Body");
    go.AddComponent<Net::NetworkView>();
    go.AddComponent<Net::NetworkTransform>();
    go.AddComponent<Body>();
    return go;
}

void RoomFrame(benchmark::State& state) {
    const int callsPerFrame = static_cast<int>(state.range(0));
    TestSupport::ClientWorlds worlds({.clients = 15});
    worlds.AddTemplate("Bench/Body", BuildBody);
    if (!worlds.JoinOneRoom()) {
        state.SkipWithError("the room did not fill");
        return;
    }
    std::vector<Body*> own;
    for (int i = 0; i < worlds.size(); ++i)
        own.push_back(
            worlds.client(i).Instantiate("Bench/Body", {}, Engine::kIdentityRotation)->GetComponent<Body>());
    worlds.Step(60);
    for (auto _ : state) {
        // Every call comes from the first client and is addressed to all fifteen, so an argument
        // of 10 means 150 deliveries a frame.
        for (int n = 0; n < callsPerFrame; ++n)
            own[0]->view->RPC("Ping", Net::RpcTarget::All, n, std::string("hi"));
        worlds.Step();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(RoomFrame)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
