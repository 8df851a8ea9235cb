// Every remote call of a prop: its wire name, its arguments and who may send it. All are addressed to
// the prop's own network view and are not kept for later joiners. A call from anyone else is dropped
// with one log line. viewId is the acting character's ID (its owner's actor number); a prop kind in
// the arguments must be the prop's own; the holder is the character the last accepted "RpcPickUp"
// named.
#pragma once

namespace PropCalls {

enum class Sender {
    // A living human that holds no prop and still exists, naming itself; processed by the master only.
    LivingHumanWithoutProp,
    Master,
    // The holder, naming itself.
    Holder,
    // The holder naming itself, or the master naming a holder that has left the room.
    HolderOrMasterForLeaver,
};

struct Call {
    const char* name;
    Sender sender;
};

// (bool Add) to all; never true: a use only costs.
inline constexpr Call ChangeDurable{"ChangeDurable", Sender::Holder};
// (int viewId, PropType) to the master.
inline constexpr Call RpcCheckPick{"RpcCheckPick", Sender::LivingHumanWithoutProp};
// (int viewId, PropType) to all: viewId takes the prop.
inline constexpr Call RpcPickUp{"RpcPickUp", Sender::Master};
// (int viewId, PropType, int durable) to all; durable is carried, not applied.
inline constexpr Call RpcOnDrop{"RpcOnDrop", Sender::HolderOrMasterForLeaver};
// (int viewId, PropType) to all.
inline constexpr Call RpcRemoveProp{"RpcRemoveProp", Sender::Holder};
// (int viewId) to all: one pulse of a burning candle.
inline constexpr Call RPC_CandleLight{"RPC_CandleLight", Sender::Holder};
// () to all, while the key has never appeared.
inline constexpr Call RPC_SpawnKey{"RPC_SpawnKey", Sender::Master};

}  // namespace PropCalls
