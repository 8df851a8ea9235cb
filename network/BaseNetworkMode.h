// The base of a room's game mode. The room game manager creates the mode, drives it every frame
// and forwards the network service's callbacks to it.
#pragma once

#include <cstdint>

#include "network/ModeResult.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/Player.h"
#include "platform/net/PropertyTable.h"
#include "platform/net/SerializeStream.h"
#include "platform/net/Value.h"

namespace Qor::Game {

class BaseNetworkMode {
public:
    virtual ~BaseNetworkMode() = default;

    virtual void Initialize() = 0;
    virtual bool Update() = 0;
    virtual void UnInitialize() = 0;
    virtual void OnSerializeView(Net::SerializeStream& stream, const Net::MessageInfo& info) = 0;
    virtual void OnNetworkEventCall(std::uint8_t /*eventCode*/, const Net::Value& /*content*/,
                                    std::int32_t /*senderId*/) {}
    virtual ModeResult CalResult() { return ModeResult{}; }
    virtual void OnRoomPropertiesUpdate(const Net::PropertyTable& /*propertiesThatChanged*/) {}
    virtual void OnPlayerPropertiesChanged(const Net::Player& /*player*/,
                                           const Net::PropertyTable& /*changed*/) {}
    virtual void OnMasterClientSwitched(const Net::Player& /*newMasterClient*/) {}
    virtual void OnDisconnected(Net::DisconnectCause /*cause*/) {}
};

}  // namespace Qor::Game
