// What the lobby asks of the main menu: to offer the cancel button when matching has stalled. The
// menu component implements it, so the lobby never includes interface code.
#pragma once

namespace NetworkLobby {

class LobbyMenu {
public:
    virtual ~LobbyMenu() = default;
    // Makes the cancel button visible; the matching overlay stays as it is.
    virtual void OnShowCancelBtn() = 0;
};

}  // namespace NetworkLobby
