// N client worlds beside one room service, stepped frame by frame with a fixed dt and fixed seeds.
// Each world is an Engine::World with a Net::NetworkClient on its own link: an in-memory loopback
// link (delay, loss and test controls per link), or ENet over UDP to 127.0.0.1 for a few scenarios.
//
//   ClientWorlds worlds({.clients = 4});
//   worlds.AddTemplate("Prefabs/Thing", BuildThing);
//   ASSERT_TRUE(worlds.JoinOneRoom());
//   worlds.client(0).Instantiate("Prefabs/Thing", {0, 0, 0}, Engine::kIdentityRotation);
//   ASSERT_TRUE(worlds.RunUntil([&] { return worlds.world(3).Find("Thing") != nullptr; }));
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RoomOptions.h"
#include "server/loopback/LoopbackService.h"
#include "server/enet/EnetServer.h"
#include "tests/support/common/LogCapture.h"

namespace TestSupport {

enum class LinkKind : std::uint8_t { Loopback, Enet };

struct ClientWorldsDesc {
    int clients = 2;
    float dt = 1.0f / 60.0f;
    std::uint64_t seed = 1;  // the service's; world i gets seed + i
    LinkKind link = LinkKind::Loopback;
    Server::LinkConditions conditions{};  // of every loopback link
    Server::ServiceSettings settings{};
    std::string appVersion = "ZuzidUroz_V1.00";
    bool quiet = true;  // logs are captured, not printed
};

class ClientWorlds {
public:
    static constexpr const char* kRoomName = "room";

    explicit ClientWorlds(ClientWorldsDesc desc = {});
    ~ClientWorlds();
    ClientWorlds(const ClientWorlds&) = delete;
    ClientWorlds& operator=(const ClientWorlds&) = delete;

    int size() const { return static_cast<int>(clients_.size()); }
    Engine::World& world(int i) { return *clients_.at(i)->world; }
    Net::NetworkClient& client(int i) { return world(i).Local<Net::NetworkClient>(); }
    LogCapture& log(int i) { return clients_.at(i)->log; }
    // The loopback link of client i, by which the service's test controls name it.
    Server::PeerId linkId(int i) const { return clients_.at(i)->linkId; }
    Server::LoopbackService& loopback() { return *loopback_; }
    Server::RoomService& service();
    float dt() const { return desc_.dt; }
    std::int64_t frame() const { return frame_; }

    // A new, disconnected client world with every template registered so far; its index.
    int AddClient();
    // Ends client i's world as a closed application would; its slot stays, empty.
    void Close(int i);
    bool IsOpen(int i) const { return clients_.at(i)->world != nullptr; }
    int OpenCount() const;

    // Registers a template in every world, now and later.
    void AddTemplate(const std::string& path, Engine::Template::Build build);

    // One frame: the service's time moves on by dt, then every open world steps, in index order.
    void Step(int frames = 1);
    // Steps until `done` holds; false when it still does not after maxFrames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 1200);

    bool Connect(int i, int maxFrames = 1200);
    bool ConnectAll(int maxFrames = 1200);
    // Client 0 creates the room kRoomName with `options`, then every other open client joins it.
    bool JoinOneRoom(const Net::RoomOptions& options = {}, int maxFrames = 1200);
    // Connects client i if needed and joins kRoomName.
    bool Join(int i, int maxFrames = 1200);

private:
    struct Client {
        std::unique_ptr<Engine::World> world;
        LogCapture log;
        Server::PeerId linkId = 0;
    };
    Server::Time Now() const;
    void StartEnet();

    ClientWorldsDesc desc_;
    std::shared_ptr<spdlog::logger> serviceLogger_;
    std::unique_ptr<Server::LoopbackService> loopback_;
    std::unique_ptr<Server::EnetServer> enet_;
    std::vector<std::unique_ptr<Client>> clients_;
    std::map<std::string, Engine::Template::Build> templates_;
    std::int64_t frame_ = 0;
};

}  // namespace TestSupport
