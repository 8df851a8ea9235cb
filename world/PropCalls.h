// The remote calls of a prop, each declared once with its argument types and who may send it. All
// are addressed to the prop's own network view and are not kept for later joiners; the receiving
// client checks the sender the service stamped before the receiver runs. viewId is the acting
// character's ID (its owner's actor number); a prop kind in the arguments must be the prop's own
// (else BadValue); the holder is the character the last accepted "RpcPickUp" named.
//   RpcCheckPick   processed by the master only, from a living human that holds no prop, naming itself
//   RpcPickUp      from the master (the prop must lie in the world: else Repeated)
//   RPC_SpawnKey   from the master, while the key has never appeared (else Repeated)
//   ChangeDurable, RpcRemoveProp, RPC_CandleLight   from the holder naming itself; a use never adds
//   RpcOnDrop      from the holder naming itself, or from the master for a holder that left the room
#pragma once

#include <cstdint>

#include "foundation/PropType.h"
#include "platform/net/RemoteCall.h"

namespace PropCalls {

Net::CallRefusal CheckPickSender(const Net::MessageInfo& info, const std::int32_t& viewId,
                                 const PropType& kind);
Net::CallRefusal PickUpSender(const Net::MessageInfo& info, const std::int32_t& viewId, const PropType& kind);
Net::CallRefusal DurableSender(const Net::MessageInfo& info, const bool& add);
Net::CallRefusal DropSender(const Net::MessageInfo& info, const std::int32_t& viewId, const PropType& kind,
                            const std::int32_t& durable);
Net::CallRefusal RemoveSender(const Net::MessageInfo& info, const std::int32_t& viewId, const PropType& kind);
Net::CallRefusal CandleSender(const Net::MessageInfo& info, const std::int32_t& viewId);

// (bool Add) to all: one use
inline constexpr Net::RemoteCall<bool> ChangeDurable{"ChangeDurable", &DurableSender};
// (viewId, kind) to the master: asks for the prop
inline constexpr Net::RemoteCall<std::int32_t, PropType> RpcCheckPick{"RpcCheckPick", &CheckPickSender};
// (viewId, kind) to all: viewId takes the prop
inline constexpr Net::RemoteCall<std::int32_t, PropType> RpcPickUp{"RpcPickUp", &PickUpSender};
// (viewId, kind, durable) to all; durable is carried, not applied
inline constexpr Net::RemoteCall<std::int32_t, PropType, std::int32_t> RpcOnDrop{"RpcOnDrop", &DropSender};
// (viewId, kind) to all: the prop is used up
inline constexpr Net::RemoteCall<std::int32_t, PropType> RpcRemoveProp{"RpcRemoveProp", &RemoveSender};
// (viewId) to all: one pulse of a burning candle
inline constexpr Net::RemoteCall<std::int32_t> RPC_CandleLight{"RPC_CandleLight", &CandleSender};
// () to all: the key appears
inline constexpr Net::RemoteCall<> RPC_SpawnKey{"RPC_SpawnKey", Net::Sender::MasterClient};

}  // namespace PropCalls
