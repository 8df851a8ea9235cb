// Client-given text made safe for a log line: quoted, control bytes escaped, long text cut (between
// characters).
#pragma once

#include <string>
#include <string_view>

namespace Server {

class LogText {
public:
    static std::string Quoted(std::string_view text);
};

}  // namespace Server
