// Text that comes from another player (a nickname) made safe to show: it is only ever set as plain
// text, malformed UTF-8 becomes U+FFFD and so does every control character (line breaks and tabs
// included), so a peer can neither break the layout nor smuggle anything into a format.
#pragma once

#include <string>
#include <string_view>

class PeerText {
public:
    static std::string Plain(std::string_view text);
};
