/*
 * Keeps the named axes and buttons in maps and merges what their sources feed in. Setters for
 * levels, rates, motion and presses create an entry on first use, while reads treat a missing name
 * as 0 or not held. OnVisibilityPass closes the frame by clearing motion and edges, so game code
 * has to read before it. The flags fed_ and edges_ let reads skip the lookup when there is nothing
 * to find.
 */
#include "platform/kits/touch/VirtualInput.h"

#include <cmath>

#include "platform/core/World.h"

namespace Engine {

namespace {

// Zero (or not a number) takes the source out, so it no longer counts.
void SetOrRemove(std::map<std::string, float, std::less<>>& values, std::string_view source, float value) {
    if (value == 0.0f || std::isnan(value)) {
        if (auto it = values.find(source); it != values.end()) values.erase(it);
        return;
    }
    values.insert_or_assign(std::string(source), value);
}

}  // namespace

VirtualInput::Axis& VirtualInput::AxisNamed(std::string_view name) {
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), Axis{}).first;
    return it->second;
}

VirtualInput::Button& VirtualInput::ButtonNamed(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
    return it->second;
}

float VirtualInput::GetAxis(std::string_view name) const {
    if (!fed_) return 0.0f;
    auto it = axes_.find(name);
    if (it == axes_.end() || !it->second.enabled) return 0.0f;
    const Axis& axis = it->second;
    // The largest magnitude wins and keeps its sign: 0.5 and -0.8 give -0.8. On a tie the first
    // source in map order stays, as the comparison is strict.
    float level = 0.0f;
    for (const auto& [source, value] : axis.levels)
        if (std::fabs(value) > std::fabs(level)) level = value;
    float rate = 0.0f;
    for (const auto& [source, value] : axis.rates) rate += value;
    // A rate of 600 over a frame of 0.02 seconds adds 12. The sum is not clamped.
    return level + axis.motion + rate * world_->time().unscaledDeltaTime;
}

bool VirtualInput::GetButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && !it->second.holders.empty();
}

bool VirtualInput::GetButtonDown(std::string_view name) const {
    if (!edges_) return false;
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}

bool VirtualInput::GetButtonUp(std::string_view name) const {
    if (!edges_) return false;
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.up;
}

void VirtualInput::SetAxisLevel(std::string_view source, std::string_view axis, float value) {
    SetOrRemove(AxisNamed(axis).levels, source, value);
    // Set even if the value only removed a source; OnVisibilityPass works the flag out again.
    fed_ = true;
}

void VirtualInput::AddAxisMotion(std::string_view axis, float amount) {
    if (!std::isnan(amount)) AxisNamed(axis).motion += amount;
    fed_ = true;
}

void VirtualInput::SetAxisRate(std::string_view source, std::string_view axis, float perSecond) {
    SetOrRemove(AxisNamed(axis).rates, source, perSecond);
    fed_ = true;
}

void VirtualInput::ClearSource(std::string_view source) {
    for (auto& [name, axis] : axes_) {
        if (auto it = axis.levels.find(source); it != axis.levels.end()) axis.levels.erase(it);
        if (auto it = axis.rates.find(source); it != axis.rates.end()) axis.rates.erase(it);
    }
}

void VirtualInput::SetAxisEnabled(std::string_view axis, bool enabled) { AxisNamed(axis).enabled = enabled; }

bool VirtualInput::IsAxisEnabled(std::string_view name) const {
    auto it = axes_.find(name);
    // An axis not seen yet counts as enabled, like a newly created one.
    return it == axes_.end() || it->second.enabled;
}

void VirtualInput::PressButton(std::string_view name, std::string_view source) {
    Button& button = ButtonNamed(name);
    // Only the first holder makes a press. With a key and a touch on one button, the second adds a
    // holder but no edge and no event.
    const bool wasHeld = !button.holders.empty();
    button.holders.emplace(source);
    if (wasHeld) return;
    button.down = true;
    edges_ = true;
    World::Scope scope(*world_);
    onButtonChanged.Invoke(std::string(name), true);
}

void VirtualInput::ReleaseButton(std::string_view name, std::string_view source) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return;
    Button& button = it->second;
    auto holder = button.holders.find(source);
    // A source that does not hold the button cannot cause an up.
    if (holder == button.holders.end()) return;
    button.holders.erase(holder);
    if (!button.holders.empty()) return;
    // The down flag is left alone, so a tap that starts and ends within one frame reads as both
    // down and up.
    button.up = true;
    edges_ = true;
    World::Scope scope(*world_);
    onButtonChanged.Invoke(std::string(name), false);
}

void VirtualInput::ReleaseAll() {
    for (auto& [name, axis] : axes_) {
        axis.levels.clear();
        axis.rates.clear();
    }
    // Releasing runs listeners that may change the buttons, so the held names are collected first.
    std::vector<std::string> held;
    for (const auto& [name, button] : buttons_)
        if (!button.holders.empty()) held.push_back(name);
    for (const std::string& name : held) {
        Button& button = buttons_[name];
        // A copy, because ReleaseButton erases from the set being walked.
        const auto holders = button.holders;
        for (const std::string& h : holders) ReleaseButton(name, h);
    }
}

void VirtualInput::OnVisibilityPass() {
    fed_ = false;
    for (auto& [name, axis] : axes_) {
        axis.motion = 0.0f;
        // Levels and rates outlast the frame, so the axes stay fed while one of them remains.
        fed_ = fed_ || !axis.levels.empty() || !axis.rates.empty();
    }
    if (edges_)
        for (auto& [name, button] : buttons_) button.down = button.up = false;
    edges_ = false;
}

}  // namespace Engine
