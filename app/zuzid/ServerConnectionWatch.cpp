/*
 * Turns the network client's connection callbacks into log lines and a count of failures in a row.
 * Awake registers the component for those callbacks, and from then on they drive it: a connection
 * resets the count, a failure to connect raises it, and the last allowed failure sets the flag
 * that gaveUp() returns. Nothing here starts an attempt or ends the run.
 */
#include "ServerConnectionWatch.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "platform/net/NetworkClient.h"
#include "platform/text/TerminalText.h"

void ServerConnectionWatch::Awake() {
    gameObject().SetName("ServerConnectionWatch");
    world().DontDestroyOnLoad(gameObject());
    world().Local<Net::NetworkClient>().AddCallbackTarget(*this);
    Tell(spdlog::level::info, fmt::format("connecting to the room server {} (an answer is awaited for {} ms)",
                                   desc_.address, desc_.answerTimeoutMs));
}

void ServerConnectionWatch::OnConnectedToMaster() {
    Tell(spdlog::level::info, fmt::format("connected to the room server {}", desc_.address));
    failures_ = 0;
}

void ServerConnectionWatch::OnDisconnected(Net::DisconnectCause cause) {
    std::string what;
    if (cause == Net::DisconnectCause::HostNotFound)
        what = "the name does not resolve to an address";
    else if (cause == Net::DisconnectCause::ConnectFailed)
        what = fmt::format("no answer within {} ms", desc_.answerTimeoutMs);
    else
        return;  // a connection that was up and ended: the network client logs it
    ++failures_;
    const std::string report = fmt::format("cannot reach the room server {} (attempt {} of {}): {}",
                                           desc_.address, failures_, desc_.attempts, what);
    // With 5 attempts, failures 1 to 4 warn and return here; the fifth falls through to the error
    // and the flag.
    if (failures_ < desc_.attempts) {
        Tell(spdlog::level::warn, report + "; trying again");
        return;
    }
    Tell(spdlog::level::err, report + "; giving up");
    gaveUp_ = true;
}

void ServerConnectionWatch::Tell(spdlog::level::level_enum level, const std::string& message) const {
    // The text is passed as an argument, not as the format, so braces in an address are not read
    // as placeholders.
    spdlog::log(level, "[{}] {}", world().name(), Engine::EscapeForTerminal(message));
}
