/*
 * Accepts or refuses a door call by looking up the sender's character; the door state sent plays
 * no part.
 */
#include "world/DoorCalls.h"

#include "characters/Character.h"

namespace DoorCalls {

Net::CallRefusal PlayerWithCharacter(const Net::MessageInfo& info, const bool&) {
    return Qor::Character::Character::Find(info.senderActor) ? Net::CallRefusal::None
                                                              : Net::CallRefusal::NotAllowed;
}

}  // namespace DoorCalls
