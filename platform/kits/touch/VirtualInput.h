// The named virtual axes and buttons of one world. Touch controls, keys, the mouse and gamepads all
// feed them, and game code reads only them:
//   - levels (a stick's tilt, held keys) per source: the strongest level of an axis counts;
//   - motion (mouse movement, look-pad drags): summed over a frame and gone after it;
//   - rates per second (a gamepad stick turning the view): count as rate x the frame's duration.
// An axis that is switched off (its movement stick is off) reads 0 whatever feeds it. A button is
// held while any source holds it; "down" and "up" are true in the frame it went down or up.
// Input pushed in between two steps belongs to the next frame.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/FrameHook.h"
#include "platform/ui/UiEvent.h"

namespace Engine {

class World;

class VirtualInput final : public FrameHook {
public:
    explicit VirtualInput(World& world) : world_(&world) {}

    float GetAxis(std::string_view axis) const;
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;

    // A value of 0 removes the source from the axis.
    void SetAxisLevel(std::string_view source, std::string_view axis, float value);
    void AddAxisMotion(std::string_view axis, float amount);
    void SetAxisRate(std::string_view source, std::string_view axis, float perSecond);
    // Drops every level and rate the source gave.
    void ClearSource(std::string_view source);
    void SetAxisEnabled(std::string_view axis, bool enabled);
    bool IsAxisEnabled(std::string_view axis) const;

    void PressButton(std::string_view button, std::string_view source);
    void ReleaseButton(std::string_view button, std::string_view source);
    // Lets go of every button and level (the window lost the focus).
    void ReleaseAll();

    // A button went down (true) or up (false); touch buttons listen to show it.
    UiEvent<const std::string&, bool> onButtonChanged;

    // The end of a frame: this frame's motion, downs and ups are over.
    void OnVisibilityPass() override;

private:
    struct Axis {
        std::map<std::string, float, std::less<>> levels;
        std::map<std::string, float, std::less<>> rates;
        float motion = 0.0f;
        bool enabled = true;
    };
    struct Button {
        std::set<std::string, std::less<>> holders;
        bool down = false;
        bool up = false;
    };
    Axis& AxisNamed(std::string_view name);
    Button& ButtonNamed(std::string_view name);

    World* world_;
    std::map<std::string, Axis, std::less<>> axes_;
    std::map<std::string, Button, std::less<>> buttons_;
    bool edges_ = false;  // a button went down or up in this frame
    bool fed_ = false;    // an axis may have a level, a rate or motion (none: every axis reads 0)
};

}  // namespace Engine
