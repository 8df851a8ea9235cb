// Screen checks for the interface: whether the screen has an area the interface must keep clear
// (a notch, rounded corners: the world's UiScreen reports a safe area smaller than the screen), and
// whether the device is a tablet of the "iPad" family by its model name.
#pragma once

#include "platform/core/Component.h"

class IphoneXUIAdapt final : public Engine::Component {
public:
    explicit IphoneXUIAdapt(Engine::GameObject& owner) : Component(owner) {}

    // Of the current world's screen.
    static bool IsSafeArea();
    // The current world's device model, lower-cased and trimmed, starts with "ipad".
    static bool CheckIsIpad();

    bool isNeedAdapt = false;  // a scene flag the game does not read
};
