// The networked face of a game object: its view id, who owns and controls it, the data it was
// created with, its remote calls and its place in the serialization pass.
//
// A view is either a scene view, numbered 1..999 by the scene that builds it (the same number on
// every client), or part of a template created through NetworkClient::Instantiate, which numbers
// it in the creator's block of ids. A template holds one view; its components see their view's id
// and owner already in Awake.
//
// Remote calls: a component registers its receivers by wire name, usually in Awake,
//     view.RegisterRpc("RpcUseDoor", *this, &DoorLogic::RpcUseDoor);   // void RpcUseDoor(bool)
// and sends with typed arguments,
//     view.RPC("RpcUseDoor", Net::RpcTarget::All, isOpen);
// A receiver may end with `const Net::MessageInfo&` to learn the sender.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/RpcMethod.h"
#include "platform/net/RpcTarget.h"
#include "platform/net/Value.h"
#include "platform/net/ValueTraits.h"

namespace Net {

class NetworkClient;
class Player;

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

    // Binds a receiver; false (and a log line) when the name is taken on this view.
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

    // Runs a registered receiver; arguments that do not match its parameters are dropped with a
    // log line. Used for calls that arrive and for the sender's own run of an All call.
    void Execute(std::string_view method, const std::vector<Value>& args, std::int32_t senderActor);

    void OnDestroy() override;

private:
    friend class NetworkClient;
    bool AddRpc(RpcMethod method);
    NetworkClient* Client() const;

    std::int32_t viewId_ = 0;
    bool scene_ = false;
    bool roomObject_ = false;
    std::int32_t owner_ = 0;
    std::int32_t creator_ = 0;
    std::vector<Value> data_;
    std::string templatePath_;
    Engine::Ref<Engine::GameObject> root_;  // the template's root, destroyed with the object
    std::uint64_t creationFlush_ = 0;       // the flush that carries its creation; state follows it
    std::map<std::string, RpcMethod, std::less<>> rpcs_;
};

}  // namespace Net
