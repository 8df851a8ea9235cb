// The remote calls addressed to a character's networked object, each with who may send it. The
// service stamps the sender; the receiving client checks it against the rule before the receiver
// runs (Net::NetworkView::Execute) and refuses the call otherwise.
//   owner            the character's owner (its view's controller)
//   another living   a living character other than the one addressed
//   owner or human   the owner, or a living human (a ghost caught on camera)
#pragma once

#include <cstdint>
#include <string>

#include "characters/PlayerAudioType.h"
#include "platform/net/RemoteCall.h"

namespace Qor::Character::CharacterCalls {

// "Punch" from the owner, "BePunch" from another living character; any other name is a bad value.
Net::CallRefusal TriggerSender(const Net::MessageInfo& info, const std::string& trigger);
// Another living character dealt it.
Net::CallRefusal DamageSender(const Net::MessageInfo& info, const std::int32_t& damage, const bool& deadly);
// The owner, or a living human.
Net::CallRefusal OwnerOrLivingHuman(const Net::MessageInfo& info);
template <class... A>
Net::CallRefusal OwnerOrLivingHumanWith(const Net::MessageInfo& info, const A&...) {
    return OwnerOrLivingHuman(info);
}

// (trigger name)
inline constexpr Net::RemoteCall<std::string> AnimatorTrigger{"AnimatorTrigger", &TriggerSender};
// (model name), to all and buffered; an unknown name places the fallback model
inline constexpr Net::RemoteCall<std::string> LoadModel{"RPC_LoadModel", Net::Sender::Controller};
// (damage, deadly): only its role's blow, a human's (25, false) or a ghost's (120, true), on a human;
// the victim's owner takes it only from within reach, once per attack lock (StatusProcessor)
inline constexpr Net::RemoteCall<std::int32_t, bool> DealtDamage{"RPC_DealtDamage", &DamageSender};
// ()
inline constexpr Net::RemoteCall<> PlayerDead{"RPC_PlayerDead", Net::Sender::Controller};
// (visible, time), for a ghost
inline constexpr Net::RemoteCall<bool, float> Transparent{"RPC_Transparent",
                                                          &OwnerOrLivingHumanWith<bool, float>};
// (), for a ghost
inline constexpr Net::RemoteCall<> Disple{"RPC_Disple", &OwnerOrLivingHumanWith<>};
// (sound): Punch, Camera or BeAttack
inline constexpr Net::RemoteCall<PlayerAudioType> PlayAudio{"RPC_PlayAudio", Net::Sender::Controller};
// (effect index, on)
inline constexpr Net::RemoteCall<std::int32_t, bool> EffectSwitch{"RPC_EffectSwitch", Net::Sender::Controller};

}  // namespace Qor::Character::CharacterCalls
