/*
 * Judges whether the sender of a remote call may make it, from the stamped actor number and the
 * registered characters. Each rule resolves the addressed character from the call's view and
 * returns a refusal reason, or None to let the call through.
 */
#include "characters/CharacterCalls.h"

#include "characters/Character.h"
#include "platform/net/NetworkView.h"

namespace Qor::Character::CharacterCalls {

namespace {

const Character* Addressed(const Net::MessageInfo& info) {
    return info.view ? info.view->GetComponent<Character>() : nullptr;
}

bool SentByOwner(const Net::MessageInfo& info) {
    const Character* target = Addressed(info);
    return target && info.senderActor == target->OwnerActor();
}

bool SentByAnotherLiving(const Net::MessageInfo& info) {
    // A view without a character, or a sender with no registered character, fails the test;
    // comparing the two pointers keeps a character from hitting itself.
    const Character* target = Addressed(info);
    const Character* sender = Character::Find(info.senderActor);
    return target && sender && sender != target && !sender->IsDead();
}

}  // namespace

Net::CallRefusal TriggerSender(const Net::MessageInfo& info, const std::string& trigger) {
    using Net::CallRefusal;
    if (trigger == "Punch") return SentByOwner(info) ? CallRefusal::None : CallRefusal::NotController;
    if (trigger == "BePunch") return SentByAnotherLiving(info) ? CallRefusal::None : CallRefusal::NotAllowed;
    return CallRefusal::BadValue;
}

// The damage values play no part in this verdict; only the sender does.
Net::CallRefusal DamageSender(const Net::MessageInfo& info, const std::int32_t&, const bool&) {
    return SentByAnotherLiving(info) ? Net::CallRefusal::None : Net::CallRefusal::NotAllowed;
}

Net::CallRefusal OwnerOrLivingHuman(const Net::MessageInfo& info) {
    // Tested first, so an owner passes even when dead or a ghost.
    if (SentByOwner(info)) return Net::CallRefusal::None;
    const Character* sender = Character::Find(info.senderActor);
    return Addressed(info) && sender && sender->IsHuman() && !sender->IsDead() ? Net::CallRefusal::None
                                                                             : Net::CallRefusal::NotAllowed;
}

}  // namespace Qor::Character::CharacterCalls
