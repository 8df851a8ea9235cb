// Text from players, files or the network, made safe to print on a terminal. A nickname holding a
// newline or an escape sequence could otherwise forge lines of its own, move the cursor or change
// colours; one holding bytes that are not UTF-8 could print garbage or NULs.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The text with every control character shown as an escape instead: \n, \r, \t, \\ and \xHH for
// the other C0 controls and DEL (\x1b for ESC), \u00HH for the C1 controls. A malformed UTF-8
// sequence shows as U+FFFD. Printable text, of any script, comes back unchanged.
std::string EscapeForTerminal(std::string_view text);

}  // namespace Engine
