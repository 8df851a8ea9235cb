// The match window's texts and panels in the drawn picture, where the interface model put them:
// the clock and the survivors of a running round, the result panel with its caption and button,
// and the building's walls on the corner map.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "HeadlessMatch.h"
#include "frontend/GameWindow.h"
#include "platform/core/World.h"
#include "platform/kits/debug/DebugGui.h"
#include "platform/kits/minimap/MiniMap.h"
#include "platform/kits/minimap/MiniMapItem.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiQuery.h"
#include "tests/support/window/XvfbDisplay.h"

namespace {

class MatchPictureTest : public testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    void SetUp() override {
        display_ = TestSupport::XvfbDisplay::Start(whyNot_);
        if (!display_) GTEST_SKIP() << whyNot_;
    }

    void Open(HeadlessMatch& match) {
        window_ = Frontend::GameWindow::Open(
            {.window = {.width = kWidth, .height = kHeight, .vsync = false}, .sound = false}, match.player(), whyNot_);
        ASSERT_TRUE(window_) << whyNot_;
    }

    // Steps the match until `done` holds (at most `frames` frames), drawing none of them; then
    // draws two frames and gives the last one's picture.
    template <class Done>
    Frontend::FramePicture StepUntil(HeadlessMatch& match, int frames, Done done) {
        for (int i = 0; i < frames && !done(); ++i) {
            window_->PollEvents();
            match.Step();
        }
        EXPECT_TRUE(done()) << "not reached in " << frames << " frames";
        for (int i = 0; i < 2; ++i) {
            window_->PollEvents();
            match.Step();
            window_->Draw();
            if (i == 0) window_->Present();
        }
        return window_->Picture();
    }

    // The draw item of the graphic on the object at `path`.
    static Engine::UiDrawItem ItemOf(Engine::World& world, std::string_view path) {
        Engine::World::Scope scope(world);
        const Engine::Graphic* graphic = Engine::UiQuery(world).Get<Engine::Graphic>(path);
        for (const Engine::UiDrawItem& item : Engine::UiDrawList::Build(world))
            if (graphic && item.source.Get() == graphic) return item;
        ADD_FAILURE() << path << " is not drawn";
        return {};
    }

    // The topmost image drawn over a point of the screen (in points, y up), or null.
    static const Engine::Graphic* TopImageAt(Engine::World& world, float x, float y) {
        Engine::World::Scope scope(world);
        const Engine::Graphic* top = nullptr;
        for (const Engine::UiDrawItem& item : Engine::UiDrawList::Build(world))
            if (item.kind == Engine::UiDrawKind::Image && item.rect.Contains({x, y})) top = item.source.Get();
        return top;
    }

    using Rgb = std::array<float, 3>;
    // A pixel (x from the left, y from the top).
    static Rgb PixelAt(const Frontend::FramePicture& p, int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * p.width + x) * 3;
        return {static_cast<float>(p.rgb[at]), static_cast<float>(p.rgb[at + 1]), static_cast<float>(p.rgb[at + 2])};
    }
    // What an image of this colour (alpha included) gives over a pixel.
    static Rgb Over(const Engine::Color& c, const Rgb& below) {
        return {c.a * c.r * 255.0f + (1.0f - c.a) * below[0], c.a * c.g * 255.0f + (1.0f - c.a) * below[1],
                c.a * c.b * 255.0f + (1.0f - c.a) * below[2]};
    }
    static void ExpectPixel(const Rgb& drawn, const Rgb& expected) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(drawn[i], expected[i], 4.0f) << "channel " << i;
    }

    // The text's lines are drawn in its colour, and nothing of that colour lies around them within
    // its rectangle: the glyphs are where the model measured them.
    static void ExpectTextDrawn(const Frontend::FramePicture& p, const Engine::UiDrawItem& text) {
        ASSERT_EQ(text.kind, Engine::UiDrawKind::Text);
        ASSERT_FALSE(text.lines.empty()) << "the text is empty";
        const auto inLine = [&](int x, int y, int margin) {
            for (const Engine::UiDrawLine& line : text.lines) {
                const float top = static_cast<float>(p.height) - line.origin.y;
                if (x >= line.origin.x - margin && x <= line.origin.x + line.width + margin && y >= top - margin &&
                    y <= top + text.fontSize + margin)
                    return true;
            }
            return false;
        };
        int inside = 0, outside = 0;
        const int x0 = static_cast<int>(text.rect.x), x1 = static_cast<int>(text.rect.x + text.rect.width);
        const int y0 = p.height - static_cast<int>(text.rect.y + text.rect.height);
        const int y1 = p.height - static_cast<int>(text.rect.y);
        for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x) {
                const std::uint8_t* at = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
                const float distance = std::abs(at[0] - text.color.r * 255.0f) +
                                       std::abs(at[1] - text.color.g * 255.0f) +
                                       std::abs(at[2] - text.color.b * 255.0f);
                if (distance > 45.0f) continue;
                ++(inLine(x, y, 3) ? inside : outside);
            }
        EXPECT_GT(inside, 15) << "\"" << text.lines[0].text << "\" is not drawn in its colour";
        EXPECT_EQ(outside, 0) << "\"" << text.lines[0].text << "\" is drawn beside its measured lines";
    }

    std::unique_ptr<TestSupport::XvfbDisplay> display_;
    std::string whyNot_;
    std::unique_ptr<Frontend::GameWindow> window_;
};

// Four players start a round: the clock at the top and the survivors in the upper right corner.
TEST_F(MatchPictureTest, TheRoundsClockAndSurvivorsAreDrawnInTheirPlaces) {
    HeadlessMatch match({.players = 4, .seed = 1, .seconds = 1e9f}, [](const TimelineEvent&) {});
    Open(match);
    if (!window_) return;
    const Engine::UiQuery ui(match.player());
    const Frontend::FramePicture picture =
        StepUntil(match, 60 * 60, [&] { return ui.IsShown("LeftTimeNode") && ui.TextOf("LeftTime") != ""; });
    EXPECT_EQ(ui.TextOf("SurvivorNum").rfind("Survival: ", 0), 0u) << ui.TextOf("SurvivorNum");
    for (const char* path : {"LeftTime", "SurvivorNum"}) {
        SCOPED_TRACE(path);
        ExpectTextDrawn(picture, ItemOf(match.player(), path));
    }
}

// In the building's waiting room, the result panel darkens the whole picture; "Victory" and the
// back button's caption are drawn on it in their colours, and the button in its own.
TEST_F(MatchPictureTest, TheResultPanelIsDrawnWithItsCaptionAndButton) {
    HeadlessMatch match({.players = 1, .scene = MatchScene::Building, .seed = 1, .seconds = 1e9f, .debug = true},
                        [](const TimelineEvent&) {});
    Open(match);
    if (!window_) return;
    Engine::World& player = match.player();
    const Engine::UiQuery ui(player);
    const auto& buttons = player.Local<Engine::DebugGui>().buttons();
    const Frontend::FramePicture room = StepUntil(match, 120, [&] { return !buttons.empty(); });
    ASSERT_FALSE(buttons.empty());
    player.Local<Engine::DebugGui>().Click(buttons[0].label);
    const Frontend::FramePicture picture =
        StepUntil(match, 120, [&] { return ui.Get<Engine::CanvasGroup>("ResultNode")->alpha() == 1.0f; });
    ASSERT_TRUE(ui.IsShown("WinNode"));

    // The panel lies over the room wherever nothing lies on it: in the four quarters and between
    // the caption and the button.
    const Engine::UiDrawItem panel = ItemOf(player, "ResultNode");
    EXPECT_EQ(panel.rect, (Engine::UiRect{0.0f, 0.0f, kWidth, kHeight}));
    for (auto [fx, fy] : {std::pair{0.3f, 0.3f}, {0.7f, 0.3f}, {0.3f, 0.7f}, {0.7f, 0.7f}, {0.5f, 0.5f}}) {
        const float x = fx * kWidth, y = fy * kHeight;
        SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
        ASSERT_EQ(TopImageAt(player, x, y), panel.source.Get());
        const int px = static_cast<int>(x), py = kHeight - 1 - static_cast<int>(y);
        ExpectPixel(PixelAt(picture, px, py), Over(panel.color, PixelAt(room, px, py)));
    }
    // The button in its own colour over the panel, just inside its left edge beside the caption.
    const Engine::UiDrawItem button = ItemOf(player, "ResultQuitBtn");
    const float bx = button.rect.x + 3.0f, by = button.rect.y + 0.5f * button.rect.height;
    ASSERT_EQ(TopImageAt(player, bx, by), button.source.Get());
    const int px = static_cast<int>(bx), py = kHeight - 1 - static_cast<int>(by);
    ExpectPixel(PixelAt(picture, px, py), Over(button.color, Over(panel.color, PixelAt(room, px, py))));
    for (const char* path : {"WinNode", "ResultQuitBtn/Caption"}) {
        SCOPED_TRACE(path);
        ExpectTextDrawn(picture, ItemOf(player, path));
    }
}

// In the building's waiting room, the corner map shows the walls around the player: a point on
// the middle of each wall run the map reaches (found through a map item standing there, as the
// teammates' marks are placed) is drawn in the plan's wall colour.
TEST_F(MatchPictureTest, TheCornerMapShowsTheBuildingsWallsWhereTheyAre) {
    HeadlessMatch match({.players = 1, .scene = MatchScene::Building, .seed = 1, .seconds = 1e9f},
                        [](const TimelineEvent&) {});
    Open(match);
    if (!window_) return;
    Engine::World& player = match.player();
    Engine::MiniMap* map = nullptr;
    StepUntil(match, 300, [&] {
        Engine::World::Scope scope(player);
        map = Engine::MiniMap::Find(player, 0);
        return map && map->target();
    });
    ASSERT_TRUE(map && map->target());
    // Markers on the wall runs' middles, shown on no map: only their places are asked for.
    std::vector<Engine::MiniMapItem*> marks;
    {
        Engine::World::Scope scope(player);
        Engine::GameObject* walls = player.Find("Walls");
        ASSERT_NE(walls, nullptr);
        for (Engine::Transform* run : walls->transform().children()) {
            Engine::GameObject& mark = player.CreateObject("WallMark");
            mark.transform().SetPosition(run->position() * Engine::Vector3(1.0f, 0.0f, 1.0f));
            marks.push_back(&mark.AddComponent<Engine::MiniMapItem>());
            marks.back()->Hide();
        }
    }
    const Frontend::FramePicture picture = StepUntil(match, 1, [] { return true; });
    Engine::World::Scope scope(player);
    const Engine::UiRect disc = map->rectTransform().screenRect();
    const Engine::Vector2 centre = disc.center();
    const float toScreen = map->rectTransform().lossyScale().y;
    int seen = 0;
    for (const Engine::MiniMapItem* mark : marks) {
        const auto at = map->MapPosition(*mark);
        // Inside the disc, clear of its edge and of the player's own mark at the centre.
        if (!at || glm::length(*at) < 20.0f || glm::length(*at) > 0.5f * disc.width / toScreen - 6.0f) continue;
        const Engine::Vector2 screen = centre + *at * toScreen;
        const int px = static_cast<int>(std::lround(screen.x));
        const int py = kHeight - 1 - static_cast<int>(std::lround(screen.y));
        // The brightest pixel within one of the point, against what the wall colour gives over the
        // dark disc: a stroke one pixel wide at this size, softened at its edges.
        Rgb brightest{0.0f, 0.0f, 0.0f};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const Rgb p = PixelAt(picture, px + dx, py + dy);
                if (p[0] + p[1] + p[2] > brightest[0] + brightest[1] + brightest[2]) brightest = p;
            }
        SCOPED_TRACE(testing::Message() << "wall at map " << at->x << ", " << at->y);
        const Rgb expected = Over(map->wallColor, Rgb{0.0f, 0.0f, 0.0f});
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(brightest[i], 0.6f * expected[i]) << "channel " << i;
            EXPECT_LT(brightest[i], expected[i] + 12.0f) << "channel " << i;
        }
        ++seen;
    }
    EXPECT_GE(seen, 2) << "the map reaches too few walls to tell";
}

}  // namespace
