#include "match/MatchCalls.h"

#include <algorithm>

#include "characters/Character.h"
#include "match/TeamDivision.h"
#include "platform/core/World.h"
#include "platform/net/NetworkClient.h"
#include "world/PropLogic.h"

namespace MatchCalls {

Net::CallRefusal ResultSender(const Net::MessageInfo& info, const std::int32_t& id, const bool& win) {
    const Net::Player* master = Engine::World::Current().Local<Net::NetworkClient>().MasterClient();
    const auto role = TeamDivision::Current().RoleOf(id);
    const bool ghostWinFromMaster =
        win && master && master->actorNumber() == info.senderActor && role && role->isGhost;
    const bool ownLoss = !win && info.senderActor == id;
    return ghostWinFromMaster || ownLoss || IsKeyResult(info, id, win) ? Net::CallRefusal::None
                                                                       : Net::CallRefusal::NotAllowed;
}

bool IsKeyResult(const Net::MessageInfo& info, std::int32_t id, bool win) {
    const Qor::Character::Character* holder = Qor::Character::Character::Find(info.senderActor);
    if (!holder || !holder->IsHuman()) return false;
    const auto props = Engine::World::Current().FindObjectsOfType<PropLogic>(true);
    const bool holdsKey = std::any_of(props.begin(), props.end(), [&](const PropLogic* p) {
        return p->propType == PropType::Key && p->holderId() == info.senderActor;
    });
    if (!holdsKey) return false;
    const auto holderRole = TeamDivision::Current().RoleOf(info.senderActor);
    const auto role = TeamDivision::Current().RoleOf(id);
    const bool sameTeam =
        holderRole && role && !holderRole->isGhost && !role->isGhost && holderRole->teamId == role->teamId;
    return win == sameTeam;
}

}  // namespace MatchCalls
