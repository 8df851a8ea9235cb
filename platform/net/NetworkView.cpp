#include "platform/net/NetworkView.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/core/World.h"
#include "platform/net/NetworkClient.h"

namespace Net {

namespace {

std::string KindsOf(const std::vector<Value>& args) {
    std::vector<std::string> kinds;
    for (const Value& v : args) kinds.emplace_back(ToString(v.type()));
    return fmt::format("({})", fmt::join(kinds, ", "));
}

}  // namespace

NetworkView::NetworkView(Engine::GameObject& owner, std::int32_t sceneViewId) : Component(owner) {
    world().Local<NetworkClient>().AdoptView(*this, sceneViewId);
}

NetworkClient* NetworkView::Client() const { return world().FindLocal<NetworkClient>(); }

std::int32_t NetworkView::controllerActorNr() const {
    const NetworkClient* client = Client();
    return client ? client->ControllerOf(*this) : owner_;
}

bool NetworkView::IsMine() const {
    const NetworkClient* client = Client();
    return client && client->IsController(*this);
}

const Player* NetworkView::Owner() const {
    const NetworkClient* client = Client();
    return client && owner_ != 0 ? client->GetPlayer(owner_) : nullptr;
}

bool NetworkView::AddRpc(RpcMethod method) {
    const std::string name = method.name();
    if (!rpcs_.emplace(name, std::move(method)).second) {
        world().log().Error(
            fmt::format("network: remote call \"{}\" is already registered on '{}'", name, this->name()));
        return false;
    }
    return true;
}

const RpcMethod* NetworkView::FindRpc(std::string_view name) const {
    auto it = rpcs_.find(name);
    return it == rpcs_.end() ? nullptr : &it->second;
}

void NetworkView::SendRpc(std::string_view method, RpcTarget target, std::vector<Value> args) {
    if (NetworkClient* client = Client()) client->SendRpc(*this, method, target, std::move(args));
}

void NetworkView::Execute(std::string_view method, const std::vector<Value>& args, std::int32_t senderActor) {
    const RpcMethod* rpc = FindRpc(method);
    const Engine::Component* receiver = rpc ? rpc->receiver() : nullptr;
    if (!receiver || receiver->destroyRequested()) {
        world().log().Warning(
            fmt::format("network: remote call \"{}\" on view {} dropped: no receiver", method, viewId_));
        return;
    }
    if (!rpc->Accepts(args)) {
        world().log().Warning(
            fmt::format("network: remote call \"{}\" on view {} from actor {} dropped: arguments {} "
                        "do not match {}",
                        method, viewId_, senderActor, KindsOf(args), rpc->Signature()));
        return;
    }
    const MessageInfo info{senderActor, this};
    world().Dispatch(fmt::format("remote call \"{}\"", method), [&] { rpc->Invoke(args, info); });
}

void NetworkView::OnDestroy() {
    if (NetworkClient* client = Client()) client->ForgetView(*this);
}

}  // namespace Net
