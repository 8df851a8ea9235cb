// Why a client did not run a remote call that reached it. Each refusal is logged once and kept in
// the client's RefusalRecord, so tests assert the reason and never the words of a log line.
#pragma once

#include <cstdint>

namespace Net {

enum class CallRefusal : std::uint8_t {
    None,            // accepted
    NoView,          // no networked object with the call's view id on this client
    NoReceiver,      // the object has no live receiver of that name
    WrongArguments,  // unreadable, or of other kinds than the call declares
    NotMaster,       // the call's rule: only the master client sends it
    NotController,   // the call's rule: only the object's controller (its owner) sends it
    NotAllowed,      // the call's own rule function refused this sender
    BadValue,        // the receiver cannot take a value (a bad state, an unknown name, a wrong shape)
    Repeated,        // what the call asks for has happened already
};

// One fixed text per reason, from one table.
const char* ToString(CallRefusal reason);

}  // namespace Net
