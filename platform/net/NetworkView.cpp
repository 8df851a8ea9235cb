/*
 * Links a game object to its world's network client and runs the remote calls addressed to it. The
 * constructor has the client adopt the view, and OnDestroy has the client forget it. Components
 * bind receivers into a set sorted by name; Execute finds a call there, checks its arguments, asks
 * SenderRefusal about the sender, then invokes the receiver or reports through RefuseCall. After
 * construction the client is looked up again for each use and may be null, in which case methods
 * fall back to a default or do nothing.
 */
#include "platform/net/NetworkView.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/core/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/Player.h"
#include "platform/net/ViewObserver.h"

namespace Net {

namespace {

std::string KindsOf(const std::vector<Value>& args) {
    std::vector<std::string> kinds;
    for (const Value& v : args) kinds.emplace_back(ToString(v.type()));
    return fmt::format("({})", fmt::join(kinds, ", "));
}

std::string ValuesOf(const std::vector<Value>& args) {
    std::vector<std::string> values;
    for (const Value& v : args) values.push_back(v.Describe());
    return fmt::format("({})", fmt::join(values, ", "));
}

}  // namespace

NetworkView::NetworkView(Engine::GameObject& owner, std::int32_t sceneViewId) : Component(owner) {
    world().Local<NetworkClient>().AdoptView(*this, sceneViewId);
}

NetworkClient* NetworkView::Client() const { return world().FindLocal<NetworkClient>(); }

// The flag is needed beside the epoch: observersEpoch_ starts at 0, so a world whose epoch is
// still 0 would otherwise pass for already gathered and give an empty list.
const std::vector<NetworkView::Observer>& NetworkView::Observers() {
    const std::uint64_t epoch = world().componentsEpoch();
    if (observersGathered_ && observersEpoch_ == epoch) return observers_;
    observers_.clear();
    for (const auto& c : gameObject().components())
        if (auto* hooks = dynamic_cast<ViewObserver*>(c.get()); hooks && !c->destroyRequested())
            observers_.push_back({c.get(), hooks});
    observersEpoch_ = epoch;
    observersGathered_ = true;
    return observers_;
}

// Without a client the owner's number is returned, which is 0 for scene views and room objects.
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
    // Copied first, because the insert below may move from the method and the error line still
    // needs its name.
    const std::string name = method.name();
    if (!rpcs_.insert(std::move(method)).second) {
        world().log().Error(
            fmt::format("network: remote call \"{}\" is already registered on '{}'", name, this->name()));
        return false;
    }
    return true;
}

const RpcMethod* NetworkView::FindRpc(std::string_view name) const {
    // The set's transparent comparison accepts a plain string_view, so no RpcMethod is built for
    // the search.
    auto it = rpcs_.find(name);
    return it == rpcs_.end() ? nullptr : &*it;
}

void NetworkView::SendRpc(std::string_view method, RpcTarget target, std::vector<Value> args) {
    if (NetworkClient* client = Client()) client->SendRpc(*this, method, target, std::move(args));
}

void NetworkView::Execute(std::string_view method, const std::vector<Value>& args, std::int32_t senderActor) {
    const MessageInfo info{senderActor, this, method};
    const RpcMethod* rpc = FindRpc(method);
    const Engine::Component* receiver = rpc ? rpc->receiver() : nullptr;
    // An unknown name, a binding whose receiver is null and a receiver already asked to go are all
    // refused alike.
    if (!receiver || receiver->destroyRequested()) {
        RefuseCall(info, CallRefusal::NoReceiver, name());
        return;
    }
    // This has to come before the sender check, since a call's rule takes the arguments as their
    // declared types.
    if (!rpc->Accepts(args)) {
        RefuseCall(info, CallRefusal::WrongArguments,
                   fmt::format("{}, declared {}", KindsOf(args), rpc->Signature()));
        return;
    }
    std::string detail;
    if (const CallRefusal refusal = SenderRefusal(*rpc, args, info, detail); refusal != CallRefusal::None) {
        RefuseCall(info, refusal, detail);
        return;
    }
    // The lambda holds its captures by reference, so it must run before Execute returns.
    world().Dispatch(fmt::format("remote call \"{}\"", method), [&] { rpc->Invoke(args, info); });
}

// Checks the declared kind of sender first and the call's own rule second, filling detail only on
// a refusal. If actor 3 sends a MasterClient call while actor 1 is master, the result is NotMaster
// with "the master is actor 1". With no master known, the call is refused and the text names actor
// 0.
CallRefusal NetworkView::SenderRefusal(const RpcMethod& rpc, const std::vector<Value>& args,
                                       const MessageInfo& info, std::string& detail) const {
    const NetworkClient* client = Client();
    switch (rpc.sender()) {
        case Sender::Anyone: break;
        case Sender::MasterClient: {
            const Player* master = client ? client->MasterClient() : nullptr;
            if (master && master->actorNumber() == info.senderActor) break;
            detail = fmt::format("the master is actor {}", master ? master->actorNumber() : 0);
            return CallRefusal::NotMaster;
        }
        case Sender::Controller:
            if (controllerActorNr() == info.senderActor) break;
            detail = fmt::format("its controller is actor {}", controllerActorNr());
            return CallRefusal::NotController;
    }
    const CallRefusal refusal = rpc.CheckRule(args, info);
    if (refusal != CallRefusal::None) detail = ValuesOf(args);
    return refusal;
}

// Without a client the refusal leaves no trace.
void NetworkView::RefuseCall(const MessageInfo& info, CallRefusal reason, std::string_view detail) {
    if (NetworkClient* client = Client())
        client->RefuseCall(info.call, viewId_, info.senderActor, reason, detail);
}

void NetworkView::OnDestroy() {
    if (NetworkClient* client = Client()) client->ForgetView(*this);
}

}  // namespace Net
