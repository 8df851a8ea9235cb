// A world with its tween manager, one object with a transform and a panel-like component whose
// opacity and colour the tests tween through bound getters and setters.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "tests/support/common/LogCapture.h"

namespace Engine::Testing {

// Stands in for a widget of another folder: the tween kit knows it only through BindProperty.
class Panel : public Component {
public:
    using Component::Component;
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha) {
        alpha_ = alpha;
        ++writes;
    }
    Color color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    int writes = 0;

private:
    float alpha_ = 0.0f;
    Color color_{0.0f, 0.0f, 0.0f, 0.0f};
};

struct TweenFixture : ::testing::Test {
    TweenFixture() {
    }

    void Steps(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    TweenAccess<float> Alpha() { return BindProperty(panel, &Panel::alpha, &Panel::SetAlpha); }
    TweenAccess<Color> Tint() { return BindProperty(panel, &Panel::color, &Panel::SetColor); }
    // A callback that notes its name and the frame it ran in.
    std::function<void()> Note(std::string name) {
        return [this, name] { notes.push_back(name + "@" + std::to_string(world.time().frameCount)); };
    }
    bool Logged(std::string_view part) const {
        for (const auto& line : log.Texts())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    World world;
    TweenManager& tweens = world.Local<TweenManager>();
    GameObject& object = world.CreateObject("object");
    Transform& transform = object.transform();
    Panel& panel = object.AddComponent<Panel>();
    std::vector<std::string> notes;
    TestSupport::LogCapture log{world.log()};
};

}  // namespace Engine::Testing
