#include "ServerConnectionWatch.h"

#include <fmt/format.h>

#include "platform/net/NetworkClient.h"

void ServerConnectionWatch::Awake() {
    gameObject().SetName("ServerConnectionWatch");
    world().DontDestroyOnLoad(gameObject());
    world().Local<Net::NetworkClient>().AddCallbackTarget(*this);
    world().log().Info(fmt::format("connecting to the room server {} (an answer is awaited for {} ms)",
                                   desc_.address, desc_.answerTimeoutMs));
}

void ServerConnectionWatch::OnConnectedToMaster() {
    world().log().Info(fmt::format("connected to the room server {}", desc_.address));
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
    if (failures_ < desc_.attempts) {
        world().log().Warning(report + "; trying again");
        return;
    }
    world().log().Error(report + "; giving up");
    gaveUp_ = true;
}
