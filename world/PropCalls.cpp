/*
 * Judges each incoming prop call before its receiver runs. A check finds the prop through the
 * message's view, compares the stamped sender with the prop's holder or the master, and returns
 * the first refusal or None. The checks change no state, so a verdict rests on what earlier calls
 * left in the prop.
 */
#include "world/PropCalls.h"

#include "characters/Character.h"
#include "platform/core/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "world/PropLogic.h"

namespace PropCalls {

namespace {

using Net::CallRefusal;
using Qor::Character::Character;

// Null when the message has no view or the view's object no prop; the checks below turn that into
// a refusal.
const PropLogic* Addressed(const Net::MessageInfo& info) {
    return info.view ? info.view->GetComponent<PropLogic>() : nullptr;
}

bool FromMaster(const Net::MessageInfo& info) {
    const Net::Player* master = Engine::World::Current().Local<Net::NetworkClient>().MasterClient();
    return master && master->actorNumber() == info.senderActor;
}

// The sender holds the prop and names itself.
CallRefusal HolderNamingItself(const Net::MessageInfo& info, std::int32_t viewId) {
    // Holder 0 means nobody, so a lying prop has no valid sender here.
    const PropLogic* prop = Addressed(info);
    const bool holder = prop && prop->holderId() != 0 && info.senderActor == prop->holderId();
    return holder && viewId == info.senderActor ? CallRefusal::None : CallRefusal::NotAllowed;
}

CallRefusal OwnKind(const Net::MessageInfo& info, PropType kind) {
    const PropLogic* prop = Addressed(info);
    return prop && prop->propType == kind ? CallRefusal::None : CallRefusal::BadValue;
}

// Both results are already computed; the order only picks the reported reason. NotAllowed with
// BadValue gives NotAllowed.
CallRefusal Both(CallRefusal first, CallRefusal second) {
    return first != CallRefusal::None ? first : second;
}

}  // namespace

CallRefusal CheckPickSender(const Net::MessageInfo& info, const std::int32_t& viewId, const PropType& kind) {
    if (!Engine::World::Current().Local<Net::NetworkClient>().IsMasterClient())
        return CallRefusal::NotAllowed;
    const Character* picker = Character::Find(info.senderActor);
    // The nowPropLogic test keeps a human to one prop at a time.
    const bool canPick = viewId == info.senderActor && picker && picker->IsHuman() && !picker->IsDead() &&
                         !picker->nowPropLogic;
    return Both(canPick ? CallRefusal::None : CallRefusal::NotAllowed, OwnKind(info, kind));
}

CallRefusal PickUpSender(const Net::MessageInfo& info, const std::int32_t&, const PropType& kind) {
    return Both(FromMaster(info) ? CallRefusal::None : CallRefusal::NotMaster, OwnKind(info, kind));
}

// The call carries no ID, so the sender's number fills that place and only the holder test counts.
CallRefusal DurableSender(const Net::MessageInfo& info, const bool& add) {
    return Both(HolderNamingItself(info, info.senderActor), add ? CallRefusal::BadValue : CallRefusal::None);
}

CallRefusal DropSender(const Net::MessageInfo& info, const std::int32_t& viewId, const PropType& kind,
                       const std::int32_t&) {
    CallRefusal who = HolderNamingItself(info, viewId);
    if (who != CallRefusal::None) {
        const PropLogic* prop = Addressed(info);
        // With holder 7 gone, master 1 sends viewId 7. The holder test refuses it, since 1 is not
        // 7; this exception accepts it once no character 7 is found here.
        const bool leaver =
            prop && prop->holderId() != 0 && viewId == prop->holderId() && !Character::Find(prop->holderId());
        if (FromMaster(info) && leaver) who = CallRefusal::None;
    }
    return Both(who, OwnKind(info, kind));
}

CallRefusal RemoveSender(const Net::MessageInfo& info, const std::int32_t& viewId, const PropType& kind) {
    return Both(HolderNamingItself(info, viewId), OwnKind(info, kind));
}

CallRefusal CandleSender(const Net::MessageInfo& info, const std::int32_t& viewId) {
    return HolderNamingItself(info, viewId);
}

}  // namespace PropCalls
