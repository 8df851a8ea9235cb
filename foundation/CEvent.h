// A general event record: an id and a bag of named values, broadcast as one argument.
#pragma once

#include <any>
#include <map>
#include <string>

#include "foundation/EGameEvent.h"

namespace Quorvel::Client::Game::Common {

class CEvent {
public:
    using ParamList = std::map<std::string, std::any>;

    CEvent() = default;
    explicit CEvent(EGameEvent id) : eventId(id) {}

    EGameEvent GetEventId() const { return eventId; }
    // Replaces an earlier value of the same name.
    void AddParam(const std::string& name, std::any value);
    // Empty when the name is absent.
    std::any GetParam(const std::string& name) const;
    bool HasParam(const std::string& name) const;
    int GetParamCount() const { return static_cast<int>(paramList.size()); }
    // The record's own map, not a copy.
    ParamList& GetParamList() { return paramList; }
    const ParamList& GetParamList() const { return paramList; }

private:
    EGameEvent eventId = EGameEvent{0};
    ParamList paramList;
};

}  // namespace Quorvel::Client::Game::Common
