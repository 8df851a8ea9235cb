#include "tests/support/ClientWorlds.h"

#include <cmath>
#include <stdexcept>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "platform/net/transport/EnetClientTransport.h"

namespace TestSupport {

ClientWorlds::ClientWorlds(ClientWorldsDesc desc) : desc_(std::move(desc)) {
    serviceLogger_ = desc_.quiet ? std::make_shared<spdlog::logger>(
                                       "service", std::make_shared<spdlog::sinks::null_sink_mt>())
                                 : spdlog::default_logger();
    if (desc_.link == LinkKind::Loopback)
        loopback_ = std::make_unique<Server::LoopbackService>(
            Server::LoopbackDesc{desc_.settings, desc_.seed, desc_.conditions, serviceLogger_});
    else
        StartEnet();
    for (int i = 0; i < desc_.clients; ++i) AddClient();
}

ClientWorlds::~ClientWorlds() {
    // Worlds first: their clients close their links while the service still exists.
    clients_.clear();
}

void ClientWorlds::StartEnet() {
    // The service runs on this harness's clock; only the packets cross a real socket.
    enet_ = std::make_unique<Server::EnetServer>(Server::EnetServerDesc{
        "127.0.0.1", 0, desc_.settings, 10000, serviceLogger_, [this] { return Now(); }});
    if (!enet_->Start()) throw std::runtime_error("the ENet room service could not start on 127.0.0.1");
}

Server::RoomService& ClientWorlds::service() { return loopback_ ? loopback_->Service() : enet_->Service(); }

int ClientWorlds::AddClient() {
    const int index = size();
    auto client = std::make_unique<Client>();
    client->world = std::make_unique<Engine::World>(
        Engine::WorldDesc{"client" + std::to_string(index), desc_.seed + static_cast<std::uint64_t>(index)});
    client->log.Attach(client->world->log(), desc_.quiet);
    for (const auto& [path, build] : templates_)
        client->world->resources().Add(path, std::make_shared<Engine::Template>(build));
    Net::NetworkClient& net = client->world->Local<Net::NetworkClient>();
    net.settings().appVersion = desc_.appVersion;
    net.SetNickName("player" + std::to_string(index));
    if (loopback_) {
        auto link = loopback_->CreateLink();
        client->linkId = link->Id();
        net.SetTransport(std::move(link));
    } else {
        net.SetTransport(
            std::make_unique<Net::EnetClientTransport>(Net::EnetClientDesc{"127.0.0.1", enet_->Port()}));
    }
    clients_.push_back(std::move(client));
    return index;
}

void ClientWorlds::Close(int i) { clients_.at(i)->world.reset(); }

int ClientWorlds::OpenCount() const {
    int n = 0;
    for (int i = 0; i < size(); ++i) n += IsOpen(i) ? 1 : 0;
    return n;
}

void ClientWorlds::AddTemplate(const std::string& path, Engine::Template::Build build) {
    templates_[path] = build;
    for (auto& c : clients_)
        if (c->world) c->world->resources().Add(path, std::make_shared<Engine::Template>(build));
}

Server::Time ClientWorlds::Now() const {
    return Server::Time(
        static_cast<std::int64_t>(std::llround(static_cast<double>(frame_) * desc_.dt * 1e6)));
}

void ClientWorlds::Step(int frames) {
    for (int f = 0; f < frames; ++f) {
        ++frame_;
        if (loopback_)
            loopback_->AdvanceTo(Now());
        else
            enet_->Step(std::chrono::milliseconds{1});  // a millisecond of real time lets packets cross
        for (auto& c : clients_)
            if (c->world) c->world->Step(desc_.dt);
    }
}

bool ClientWorlds::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int f = 0; f < maxFrames; ++f) {
        if (done()) return true;
        Step();
    }
    return done();
}

bool ClientWorlds::Connect(int i, int maxFrames) {
    if (!client(i).IsConnected() && client(i).state() == Net::ClientState::Disconnected)
        client(i).ConnectUsingSettings();
    return RunUntil([&] { return client(i).IsConnectedAndReady() || client(i).InRoom(); }, maxFrames);
}

bool ClientWorlds::ConnectAll(int maxFrames) {
    for (int i = 0; i < size(); ++i)
        if (IsOpen(i) && client(i).state() == Net::ClientState::Disconnected)
            client(i).ConnectUsingSettings();
    return RunUntil(
        [&] {
            for (int i = 0; i < size(); ++i)
                if (IsOpen(i) && !client(i).IsConnected()) return false;
            return true;
        },
        maxFrames);
}

bool ClientWorlds::JoinOneRoom(const Net::RoomOptions& options, int maxFrames) {
    if (!ConnectAll(maxFrames)) return false;
    client(0).CreateRoom(kRoomName, options);
    if (!RunUntil([&] { return client(0).InRoom(); }, maxFrames)) return false;
    for (int i = 1; i < size(); ++i)
        if (IsOpen(i)) client(i).JoinRoom(kRoomName);
    return RunUntil(
        [&] {
            for (int i = 0; i < size(); ++i)
                if (IsOpen(i) &&
                    (!client(i).InRoom() || client(i).CurrentRoom()->playerCount() != OpenCount()))
                    return false;
            return true;
        },
        maxFrames);
}

bool ClientWorlds::Join(int i, int maxFrames) {
    if (!Connect(i, maxFrames)) return false;
    if (!client(i).InRoom()) client(i).JoinRoom(kRoomName);
    return RunUntil([&] { return client(i).InRoom(); }, maxFrames);
}

}  // namespace TestSupport
