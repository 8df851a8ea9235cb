// Why the service will not do what a client asked: an error code for the client, a detail for the log.
#pragma once

#include "platform/net/wire/protocol.pb.h"

#include <string>
#include <utility>

namespace Server {

struct Refusal {
    Net::Wire::ErrorCode code = Net::Wire::ERROR_NONE;
    std::string detail;

    static Refusal None() { return {}; }
    static Refusal Because(Net::Wire::ErrorCode code, std::string detail) {
        return {code, std::move(detail)};
    }
    explicit operator bool() const { return code != Net::Wire::ERROR_NONE; }
};

}  // namespace Server
