// A world with one 800 x 600 screen canvas, and helpers to put widgets on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiScreen.h"
#include "tests/support/common/LogCapture.h"

namespace Engine {

class UiFixture : public testing::Test {
protected:
    UiFixture() : canvas(Canvas::Create(world)) {
        world.Local<UiScreen>().size = {800.0f, 600.0f};
    }

    // A child of `parent` (the canvas when null) at a fixed place, anchored at the lower-left corner.
    RectTransform& Place(std::string name, UiRect r, RectTransform* parent = nullptr) {
        RectTransform& rt =
            RectTransform::Create(world, std::move(name), parent ? parent : &canvas.rectTransform());
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(r.size());
        rt.SetAnchoredPosition(r.min());
        return rt;
    }

    void Step(int frames = 1, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }

    World world;
    Canvas& canvas;
    TestSupport::LogCapture log{world.log()};
    std::vector<std::string> errors() const { return log.TextsAt(LogLevel::Error); }
};

}  // namespace Engine
