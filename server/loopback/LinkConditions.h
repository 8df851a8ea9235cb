// How a loopback link misbehaves, per direction. All zero: packets arrive at the next Advance.
#pragma once

#include "server/core/ServiceTypes.h"

namespace Server {

struct LinkConditions {
    Time delay{0};          // one-way delay of every packet
    Time jitter{0};         // extra delay of an unreliable packet, drawn from 0 .. jitter
    double loss = 0.0;      // chance a packet is lost; a lost reliable packet comes one resend later
    double duplicate = 0.0;  // chance an unreliable packet arrives twice
    Time resend{50'000};    // how much later a lost reliable packet arrives, on top of 2 x delay
};

}  // namespace Server
