// The remote calls of a door's networked object, each with who may send it.
#pragma once

#include "platform/net/RemoteCall.h"

namespace DoorCalls {

// A player of the room who has a character (human or ghost, living or dead).
Net::CallRefusal PlayerWithCharacter(const Net::MessageInfo& info, const bool& doorIsOpen);

// (door is open): the door's new state, to all, not buffered; the value decides, not the state
inline constexpr Net::RemoteCall<bool> UseDoor{"RpcUseDoor", &PlayerWithCharacter};

}  // namespace DoorCalls
