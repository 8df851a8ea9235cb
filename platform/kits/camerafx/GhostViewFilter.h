// The blinded ghost's view: a pale, cold picture that, when visualised, sinks into darkness
// beyond a fixed distance.
#pragma once

#include "platform/render/ScreenFilter.h"

namespace Engine {

class GhostViewFilter final : public ScreenFilter {
public:
    using ScreenFilter::ScreenFilter;

    // Whether the distance fog is drawn.
    bool visualize() const { return visualize_; }
    void SetVisualize(bool visualize) { visualize_ = visualize; }
    // Units from the camera beyond which the picture is dark; at least 0.1.
    float fixedDistance() const { return fixedDistance_; }
    void SetFixedDistance(float distance);

    ScreenLook look() const override;

private:
    bool visualize_ = false;
    float fixedDistance_ = 5.0f;
};

}  // namespace Engine
