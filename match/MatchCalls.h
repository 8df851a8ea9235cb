// The remote calls of the match controller's networked object, each with who may send it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/net/RemoteCall.h"

namespace MatchCalls {

// A win from the master client for a player the division made a ghost, or a player's own loss.
Net::CallRefusal ResultSender(const Net::MessageInfo& info, const std::int32_t& id, const bool& win);

// (ghost IDs, three teams of IDs with TeamDivision::NoPlayer for free places, three spawn indices)
inline constexpr Net::RemoteCall<std::vector<std::int32_t>, std::vector<std::vector<std::int32_t>>,
                                 std::vector<std::int32_t>>
    DivideTeam{"RPC_DivideTeam", Net::Sender::MasterClient};
// (player ID, win): the first result of each player counts
inline constexpr Net::RemoteCall<std::int32_t, bool> InformGameResult{"RPC_InformGameResult", &ResultSender};
// (ghost's ID): the ghost is slowed at daybreak
inline constexpr Net::RemoteCall<std::int32_t> AdjustMoveSpeed{"RPC_AdjustMoveSpeed",
                                                               Net::Sender::MasterClient};

}  // namespace MatchCalls
