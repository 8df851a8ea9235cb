/*
 * Names a call's target as text; a number outside the enumeration, possible after a cast, gives
 * "unknown".
 */
#include "platform/net/RpcTarget.h"

namespace Net {

const char* ToString(RpcTarget target) {
    switch (target) {
        case RpcTarget::All: return "All";
        case RpcTarget::Others: return "Others";
        case RpcTarget::AllBuffered: return "AllBuffered";
        case RpcTarget::MasterClient: return "MasterClient";
    }
    return "unknown";
}

}  // namespace Net
