/*
 * Decides which match results a client may report, from the sender, the claim and the role in
 * TeamDivision; before a division no win passes.
 */
#include "match/MatchCalls.h"

#include "match/TeamDivision.h"
#include "platform/core/World.h"
#include "platform/net/NetworkClient.h"

namespace MatchCalls {

Net::CallRefusal ResultSender(const Net::MessageInfo& info, const std::int32_t& id, const bool& win) {
    const Net::Player* master = Engine::World::Current().Local<Net::NetworkClient>().MasterClient();
    const auto role = TeamDivision::Current().RoleOf(id);
    const bool ghostWinFromMaster = win && master && master->actorNumber() == info.senderActor && role &&
                                    role->isGhost;
    // A loss needs no role, so it can pass before the division too.
    const bool ownLoss = !win && info.senderActor == id;
    return ghostWinFromMaster || ownLoss ? Net::CallRefusal::None : Net::CallRefusal::NotAllowed;
}

}  // namespace MatchCalls
