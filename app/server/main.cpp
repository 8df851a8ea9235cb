// zuzid-server: the dedicated room server. Reads its settings from the command line, listens on UDP
// and runs until SIGINT or SIGTERM.
#include "platform/net/wire/Framing.h"
#include "platform/os/CommandLineChecks.h"
#include "server/enet/EnetServer.h"

#include <CLI/CLI.hpp>
#include <google/protobuf/stubs/logging.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>

namespace {

// Set by the signal handler and handed to the server's Run, the one link between the two.
std::atomic<bool> stopRequested{false};

// Does nothing but the store: a signal handler may not log, lock or allocate.
void RequestStop(int) { stopRequested.store(true); }

// Protobuf's own reports (a client's string that is not UTF-8, say) are details of a refusal the
// service logs anyway.
void ProtobufToSpdlog(google::protobuf::LogLevel, const char* file, int line, const std::string& message) {
    // At debug level, so the default level "info" hides these lines.
    spdlog::debug("protobuf {}:{}: {}", file, line, message);
}

}  // namespace

int main(int argc, char** argv) {
    static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
    CLI::App app{"ZuzidUroz room server: matchmaking, rooms, properties and relay over UDP"};
    app.set_version_flag("--version",
                         std::string("zuzid-server ") + ZZ_VERSION + ", protocol " +
                             std::to_string(Net::Wire::kProtocolVersion));
    Server::EnetServerDesc desc;
    // hardware_concurrency may return 0 when the count is unknown; that becomes one thread.
    // Defaults must be in `desc` before the options are added, because capture_default_str reads
    // them at that moment for the help text.
    desc.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string logLevel = "info";
    app.add_option("--port", desc.port, "UDP port to listen on (0: any free one, named in the log)")
        ->capture_default_str()
        ->check(Engine::WholeNumberIn(0, 65535));
    app.add_option("--bind", desc.bind, "address to listen on")
        ->capture_default_str()
        ->check(Engine::NotEmpty());
    // The list matters beyond the error message: from_str below turns a name it does not know into
    // "off", which would silence the log.
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error, critical or off")
        ->capture_default_str()
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
    app.add_option("--peer-timeout-ms", desc.peerTimeoutMs, "a client silent this long is dropped")
        ->capture_default_str()
        ->check(Engine::WholeNumberIn(1, 3'600'000));
    app.add_option("--threads", desc.threads,
                   "I/O threads, each with its own socket on the port; the rooms and matchmaking run on "
                   "one more (default: the machine's cores)")
        ->capture_default_str()
        ->check(Engine::WholeNumberIn(1, 1024));
    // Every row of the settings table becomes an option bound through a member pointer to its
    // field in desc.settings, with the row's own range. A new row needs no change here.
    for (const Server::SettingInfo& info : Server::ServiceSettingsTable::Table()) {
        app.add_option(std::string("--") + info.name, desc.settings.*info.field, info.help)
            ->capture_default_str()
            ->check(Engine::WholeNumberIn(static_cast<std::uint64_t>(info.min),
                                          static_cast<std::uint64_t>(info.max)));
    }
    // Returns from main on --help, --version or a bad argument, before any logger or server
    // exists.
    CLI11_PARSE(app, argc, argv);

    auto logger = spdlog::stderr_color_mt("zuzid-server");
    spdlog::set_default_logger(logger);
    spdlog::set_level(spdlog::level::from_str(logLevel));
    // Installed after the default logger is replaced, so protobuf's reports go to the server's
    // log.
    google::protobuf::SetLogHandler(ProtobufToSpdlog);
    desc.logger = logger;

    Server::EnetServer server(desc);
    if (!server.Start()) {
        return 1;
    }
    // The handlers come after a successful Start; until then a signal ends the process in the
    // default way.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    server.Run(stopRequested);
    // Runs once Run has returned, while the server object still exists to be asked for its counts.
    spdlog::info("stopping: {} clients connected, {} rooms open", server.Service().PeerCount(),
                 server.Service().RoomCount());
    return 0;
}
