// A remote call of the game, declared once: its wire name, its argument types and who may send it.
//
//     inline constexpr Net::RemoteCall<std::int32_t, bool> DealtDamage{"RPC_DealtDamage", &LivingOther};
//     inline constexpr Net::RemoteCall<std::string> LoadModel{"RPC_LoadModel", Net::Sender::Controller};
//
// The receiver registers with it and the sender sends with it (NetworkView::Register and Send), so
// a method whose parameters differ from the declared types, or an argument of another type, does
// not compile. The receiving client checks the arguments' kinds and the sender rule before the
// method runs; a call that fails is refused with a CallRefusal (logged once, kept in the client's
// RefusalRecord).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/net/CallRefusal.h"
#include "platform/net/MessageInfo.h"

namespace Net {

// Who may send a call, checked against the sender the service stamped.
enum class Sender : std::uint8_t {
    Anyone,
    MasterClient,  // the master client when the call is run
    Controller,    // the object's controller: its owner, or the master client for room objects
};

// A game rule on the sender (and, when it needs them, the arguments): None lets the call run.
template <class... A>
using SenderCheck = CallRefusal (*)(const MessageInfo& info, const A&... args);

template <class... A>
struct SenderRule {
    constexpr SenderRule(Sender sender) : who(sender) {}
    constexpr SenderRule(SenderCheck<A...> rule) : check(rule) {}

    Sender who = Sender::Anyone;
    SenderCheck<A...> check = nullptr;  // runs after `who` passed, when set
};

template <class... A>
struct RemoteCall {
    std::string_view name;  // the wire name
    SenderRule<A...> rule;
};

}  // namespace Net
