// Thrown by the event center for a broadcast whose arguments do not match its listeners.
#pragma once

#include <stdexcept>
#include <string>

namespace Quorvel::Client::Game::Common {

class BroadcastException : public std::runtime_error {
public:
    explicit BroadcastException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Quorvel::Client::Game::Common
