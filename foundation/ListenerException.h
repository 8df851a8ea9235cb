// Thrown by the event center for a wrong AddListener or RemoveListener.
#pragma once

#include <stdexcept>
#include <string>

namespace Quorvel::Client::Game::Common {

class ListenerException : public std::runtime_error {
public:
    explicit ListenerException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Quorvel::Client::Game::Common
