// The remote calls of the room game manager's networked object, each with who may send it.
#pragma once

#include "platform/net/RemoteCall.h"
#include "platform/net/Value.h"

namespace Qor::Game::GameCalls {

// (chat payload): a line of the room's chat or a game notice. Anyone sends it; the payload must
// name the sender's own character, which the receiver checks once it has read it.
inline constexpr Net::RemoteCall<Net::Bytes> ChatMessage{"OnChatMessage", Net::Sender::Anyone};

}  // namespace Qor::Game::GameCalls
