// The tags objects carry, each name kept once per process: an object holds a reference to its tag's
// one copy rather than a string of its own (most are "Untagged"). A name once kept stays for the
// life of the process; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

class TagNames {
public:
    static const std::string& Untagged();
    // The kept copy of `name`, kept now when it is new.
    static const std::string& Keep(std::string_view name);
};

}  // namespace Engine
