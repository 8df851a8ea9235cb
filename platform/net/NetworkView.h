// The networked face of a game object: its view id, who owns and controls it, the data it was
// created with, its remote calls and its place in the serialization pass.
//
// A view is either a scene view, numbered 1..999 by the scene that builds it (the same number on
// every client), or part of a template created through NetworkClient::Instantiate, which numbers
// it in the creator's block of ids. A template holds one view; its components see their view's id
// and owner already in Awake.
//
// Remote calls: a call is declared once (RemoteCall.h), a component registers its receiver with the
// declaration, usually in Awake, and senders send with it:
//     inline constexpr Net::RemoteCall<bool> UseDoor{"RpcUseDoor", Net::Sender::Anyone};
//     view.Register(DoorCalls::UseDoor, *this, &DoorLogic::RpcUseDoor);   // void RpcUseDoor(bool)
//     view.Send(DoorCalls::UseDoor, Net::RpcTarget::All, isOpen);
// A receiver may end with `const Net::MessageInfo&` to learn the sender. On arrival Execute checks,
// in this order, that a receiver exists, that the arguments are of the declared kinds and that the
// sender passes the call's rule; the first that fails refuses the call (RefuseCall) and the
// receiver does not run. RegisterRpc/RPC bind and send by name without a declaration or a sender
// rule; they serve the engine layer's own tests.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/CallRefusal.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/RemoteCall.h"
#include "platform/net/RpcMethod.h"
#include "platform/net/RpcTarget.h"
#include "platform/net/Value.h"
#include "platform/net/ValueTraits.h"

namespace Net {

class NetworkClient;
class Player;
class ViewObserver;

class NetworkView final : public Engine::Component {
public:
    // sceneViewId: 1..999 for a view of a scene object; 0 inside a template.
    explicit NetworkView(Engine::GameObject& owner, std::int32_t sceneViewId = 0);

    // 0 while the view is not networked (a template built outside the network client).
    std::int32_t viewId() const { return viewId_; }
    bool isSceneView() const { return scene_; }
    // Created with InstantiateRoomObject: owned by the room and controlled by the master client.
    bool isRoomObject() const { return roomObject_; }
    // The owning player's actor number; 0 for room objects and scene views.
    std::int32_t ownerActorNr() const { return owner_; }
    // The actor that created the object (0 for scene views).
    std::int32_t creatorActorNr() const { return creator_; }
    // Who writes its state: the owner, or the master client for room objects and scene views.
    std::int32_t controllerActorNr() const;
    // This client controls the view (and is in a room).
    bool IsMine() const;
    // The owning player while it is in the room; null for room objects and scene views.
    const Player* Owner() const;
    const std::vector<Value>& instantiationData() const { return data_; }
    const std::string& templatePath() const { return templatePath_; }

    // Binds the receiver of a declared call; false (and a log line) when the name is taken here.
    template <class C, class... A, class... P>
    bool Register(const RemoteCall<A...>& call, C& component, void (C::*method)(P...)) {
        return AddRpc(RpcMethod::Bind(call, component, method));
    }
    // Sends a declared call; each argument is of its declared type (a text literal may stand for a
    // std::string).
    template <class... A, class... B>
    void Send(const RemoteCall<A...>& call, RpcTarget target, const B&... args) {
        static_assert(sizeof...(A) == sizeof...(B), "the call takes another number of arguments");
        if constexpr (sizeof...(A) == sizeof...(B)) {
            static_assert((SendsAs<A, B>() && ...), "an argument is not of the call's declared type");
            SendRpc(call.name, target, std::vector<Value>{ValueTraits<A>::Make(args)...});
        }
    }

    // Binds a receiver by name, without a sender rule; false (and a log line) when the name is taken.
    template <class C, class... A>
    bool RegisterRpc(std::string name, C& component, void (C::*method)(A...)) {
        return AddRpc(RpcMethod::Bind(std::move(name), component, method));
    }
    const RpcMethod* FindRpc(std::string_view name) const;

    template <class... A>
    void RPC(std::string_view method, RpcTarget target, const A&... args) {
        SendRpc(method, target, std::vector<Value>{MakeValue(args)...});
    }
    void SendRpc(std::string_view method, RpcTarget target, std::vector<Value> args);

    // Runs a registered receiver once the call has passed its checks, else refuses it. Used for
    // calls that arrive and for the sender's own run of an All call.
    void Execute(std::string_view method, const std::vector<Value>& args, std::int32_t senderActor);
    // Refuses a call addressed to this view: one log line and an entry in the client's record.
    void RefuseCall(const MessageInfo& info, CallRefusal reason, std::string_view detail);

    void OnDestroy() override;

private:
    friend class NetworkClient;
    template <class A, class B>
    static constexpr bool SendsAs() {
        if constexpr (std::is_same_v<A, std::string>)
            return std::is_same_v<std::decay_t<B>, std::string> ||
                   (std::is_convertible_v<const B&, const char*> && !std::is_null_pointer_v<B>);
        else
            return std::is_same_v<std::decay_t<B>, A>;
    }
    bool AddRpc(RpcMethod method);
    // Why the sender may not send this call, or None; `detail` says what the rule expected.
    CallRefusal SenderRefusal(const RpcMethod& rpc, const std::vector<Value>& args, const MessageInfo& info,
                              std::string& detail) const;
    NetworkClient* Client() const;

    // A component of the object that takes part in the serialization pass.
    struct Observer {
        Engine::Component* component;
        ViewObserver* hooks;
    };
    // The object's observers in component order, gathered again only when the world's components
    // changed; one asked to go may still be listed until it is freed, so callers skip those.
    const std::vector<Observer>& Observers();

    std::int32_t viewId_ = 0;
    bool scene_ = false;
    bool roomObject_ = false;
    std::int32_t owner_ = 0;
    std::int32_t creator_ = 0;
    std::vector<Value> data_;
    std::string templatePath_;
    Engine::Ref<Engine::GameObject> root_;  // the template's root, destroyed with the object
    std::uint64_t creationFlush_ = 0;       // the flush that carries its creation; state follows it
    // By name, each binding's own name as its key (a map would hold each name twice).
    struct ByName {
        using is_transparent = void;
        static std::string_view Name(const RpcMethod& m) { return m.name(); }
        static std::string_view Name(std::string_view name) { return name; }
        bool operator()(const auto& a, const auto& b) const { return Name(a) < Name(b); }
    };
    std::set<RpcMethod, ByName> rpcs_;
    std::vector<Observer> observers_;
    std::uint64_t observersEpoch_ = 0;  // the world's components epoch when observers_ was gathered
    bool observersGathered_ = false;
};

}  // namespace Net
