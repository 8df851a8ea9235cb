// The numbers the room gave the method names of its remote calls (from 1, in the order the service
// named them): the client sends a call by number once it knows one, and reads relayed calls by
// number. Kept for the current room only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Net {

class CallIds {
public:
    void Clear();
    // Takes the service's next number; false (nothing kept) for any other number or an empty name.
    // A number already known with the same name is taken as a repeat.
    bool Name(std::uint32_t id, const std::string& method);
    // 0 when the room has not numbered `method`.
    std::uint32_t IdOf(std::string_view method) const;
    // Null when the room has not given `id`.
    const std::string* NameOf(std::uint32_t id) const;

private:
    std::vector<std::string> names_;  // id - 1
    std::map<std::string, std::uint32_t, std::less<>> ids_;
};

}  // namespace Net
