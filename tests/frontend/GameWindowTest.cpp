#include "frontend/GameWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "frontend/SceneRenderer.h"
#include "platform/core/World.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraScreen.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ScreenFilter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "tests/support/window/XvfbDisplay.h"

namespace {

using Engine::Color;
using Engine::Vector3;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
const Color kBackground{0.0f, 0.0f, 1.0f, 1.0f};  // pure blue: nothing of the room is this colour
// Peer text such as a nickname: drawn as it is, format signs and all, CJK from the fallback font.
constexpr const char* kLabel = "%s%n Mo 你好";

// A room seen from its middle: a wall 8 m ahead across the whole view, a floor, and one lamp
// near the wall's left end whose light reaches 5 m; the right end of the wall is beyond it.
// In the lower-left corner of the interface, a red panel; above it a white label.
class GameWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() { display_ = TestSupport::XvfbDisplay::Start(whyNot_); }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        if (!display_) GTEST_SKIP() << whyNot_;
        Engine::World::Scope scope(world_);
        Engine::GameObject& eye = world_.CreateObject("Camera");
        eye.SetTag("MainCamera");
        eye.transform().SetPosition({0.0f, 1.6f, 0.0f});
        eye.AddComponent<Engine::Camera>().SetBackgroundColor(kBackground);
        Engine::GameObject& wall = world_.CreateObject("Wall");
        wall.transform().SetPosition({0.0f, 1.6f, 8.0f});
        wall.AddComponent<Engine::MeshRenderer>(
            Engine::Mesh::Box({40.0f, 3.2f, 0.3f}),
            std::make_shared<Engine::Material>("Wall", Color{0.5f, 0.5f, 0.5f}));
        world_.CreateObject("Floor").AddComponent<Engine::MeshRenderer>(
            Engine::Mesh::Plane(40.0f, 40.0f),
            std::make_shared<Engine::Material>("Floor", Color{0.3f, 0.3f, 0.3f}));
        Engine::GameObject& lamp = world_.CreateObject("Lamp");
        lamp.transform().SetPosition({-4.0f, 2.0f, 7.0f});
        auto& light = lamp.AddComponent<Engine::Light>(Engine::LightType::Point);
        light.SetIntensity(1.5f);
        light.SetRange(5.0f);
        Engine::Canvas& canvas = Engine::Canvas::Create(world_);
        Engine::RectTransform& panel =
            Engine::RectTransform::Create(world_, "Panel", &canvas.rectTransform());
        panel.SetAnchors({0, 0}, {0, 0});
        panel.SetPivot({0, 0});
        panel.SetSizeDelta({60.0f, 40.0f});
        panel.SetAnchoredPosition({10.0f, 10.0f});
        panel.gameObject().AddComponent<Engine::Image>().SetColor({1.0f, 0.0f, 0.0f, 1.0f});
        Engine::RectTransform& label =
            Engine::RectTransform::Create(world_, "Label", &canvas.rectTransform());
        label.SetAnchors({0, 0}, {0, 0});
        label.SetPivot({0, 0});
        label.SetSizeDelta({400.0f, 40.0f});
        label.SetAnchoredPosition({100.0f, 200.0f});
        auto& text = label.gameObject().AddComponent<Engine::Text>();
        text.SetFontSize(28);
        text.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
        text.SetText(kLabel);

        std::string whyNoWindow;
        window_ = Frontend::GameWindow::Open(
            {.window = {.width = kWidth, .height = kHeight, .vsync = false}, .sound = false}, world_,
            whyNoWindow);
        ASSERT_TRUE(window_) << whyNoWindow;
    }

    void TearDown() override { window_.reset(); }

    // Steps and draws frames; the picture of the last one.
    Frontend::FramePicture Frames(int n) {
        for (int i = 0; i < n; ++i) {
            window_->PollEvents();
            world_.Step(1.0f / 60.0f);
            window_->Draw();
            if (i + 1 < n) window_->Present();
        }
        return window_->Picture();
    }

    // An event as the window system would send it.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event KeyEvent(SDL_Scancode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        return e;
    }
    static SDL_Event ClickEvent(int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    Engine::VirtualInput& Input() { return world_.Local<Engine::VirtualInput>(); }

    // A point of the picture where a world point lands (x from the left, y from the top).
    std::pair<int, int> PixelOf(const Vector3& p) {
        Engine::World::Scope scope(world_);
        const Vector3 s = Engine::Camera::main()->WorldToScreenPoint(p);
        return {static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)};
    }

    float LumaAround(const Frontend::FramePicture& picture, const Vector3& p) {
        const auto [x, y] = PixelOf(p);
        return picture.MeanLuma(x - 4, y - 4, x + 5, y + 5);
    }

    static std::unique_ptr<TestSupport::XvfbDisplay> display_;
    static std::string whyNot_;
    Engine::World world_;
    std::unique_ptr<Frontend::GameWindow> window_;
};

std::unique_ptr<TestSupport::XvfbDisplay> GameWindowTest::display_;
std::string GameWindowTest::whyNot_;

TEST_F(GameWindowTest, TheWallIsWhereTheCameraLooksLitNearTheLampAndDarkBeyondItsReach) {
    const Frontend::FramePicture picture = Frames(3);
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    // The middle of the view is wall, not the blue background.
    const std::size_t middle = (static_cast<std::size_t>(kHeight / 2) * kWidth + kWidth / 2) * 3;
    EXPECT_LT(picture.rgb[middle + 2], 200) << "the background shows where the wall should be";
    EXPECT_NEAR(picture.rgb[middle], picture.rgb[middle + 2], 8) << "the wall is grey";
    const float nearLamp = LumaAround(picture, {-4.0f, 1.6f, 7.85f});
    const float farFromLamp = LumaAround(picture, {5.0f, 1.6f, 7.85f});
    EXPECT_GT(nearLamp, 60.0f);
    EXPECT_LT(farFromLamp, 25.0f);
    EXPECT_GT(nearLamp, 3.0f * farFromLamp);
}

// A surveillance console's camera, watched: the camera that draws into a 4:3 texture shows its
// picture on the whole height of the screen, black bars beside it, over what the player's camera
// sees; once it is off, the player's camera is seen again.
TEST_F(GameWindowTest, AWatchedCamerasPictureFillsTheScreenBetweenBlackBars) {
    {
        Engine::World::Scope scope(world_);
        Engine::GameObject& eye = world_.CreateObject("SurveillanceCamera");
        eye.transform().SetPosition({-4.0f, 1.6f, 4.0f});  // before the lit end of the wall
        auto& camera = eye.AddComponent<Engine::Camera>();
        camera.SetBackgroundColor(kBackground);
        camera.SetTargetTexture(std::make_shared<Engine::RenderTexture>(160, 120));
    }
    const Frontend::FramePicture picture = Frames(2);
    const int bar = (kWidth - kHeight * 4 / 3) / 2;
    for (int x : {bar / 2, kWidth - bar / 2}) {
        const std::size_t at = (static_cast<std::size_t>(kHeight / 2) * kWidth + x) * 3;
        EXPECT_LT(picture.rgb[at] + picture.rgb[at + 1] + picture.rgb[at + 2], 10) << "no black bar at " << x;
    }
    const std::size_t middle = (static_cast<std::size_t>(kHeight / 2) * kWidth + kWidth / 2) * 3;
    EXPECT_NEAR(picture.rgb[middle], picture.rgb[middle + 2], 8) << "the grey wall is not in the middle";
    EXPECT_GT(picture.MeanLuma(kWidth / 2 - 20, kHeight / 2 - 20, kWidth / 2 + 20, kHeight / 2 + 20), 40.0f)
        << "the lit wall is not in the picture";
    {
        Engine::World::Scope scope(world_);
        world_.Find("SurveillanceCamera")->SetActive(false);
    }
    const Frontend::FramePicture back = Frames(1);
    const std::size_t left = (static_cast<std::size_t>(10) * kWidth + bar / 2) * 3;  // the sky, upper left
    EXPECT_GT(back.rgb[left + 2], 200) << "the player's camera is not seen again";
}

// A look that keeps only the green of what is seen.
class GreenLook final : public Engine::ScreenFilter {
public:
    using ScreenFilter::ScreenFilter;
    Engine::ScreenLook look() const override { return {.tint = {0.0f, 1.0f, 0.0f, 1.0f}}; }
};

// A console's screen, a green box 2 m ahead, shows what its camera sees while it is in view: the
// camera, its object inactive, looks at the lit end of the wall, so the middle of the screen's face
// is grey and lit, and graded by the player's look. Its picture is drawn again only a few times a second, not at all once the
// player looks away, and without a camera the box is its own green again (dark, beyond the lamp).
TEST_F(GameWindowTest, AConsolesScreenShowsItsCamerasPictureWhileInView) {
    Engine::CameraScreen* screen = nullptr;
    {
        Engine::World::Scope scope(world_);
        Engine::GameObject& eye = world_.CreateObject("SurveillanceCamera");
        eye.transform().SetPosition({-4.0f, 1.6f, 4.0f});
        auto& camera = eye.AddComponent<Engine::Camera>();
        camera.SetBackgroundColor(kBackground);
        camera.SetTargetTexture(std::make_shared<Engine::RenderTexture>(160, 120));
        eye.SetActive(false);
        Engine::GameObject& box = world_.CreateObject("Screen");
        box.transform().SetPosition({0.0f, 1.6f, 2.0f});
        box.AddComponent<Engine::MeshRenderer>(Engine::Mesh::Box({0.9f, 0.55f, 0.06f}),
                                               std::make_shared<Engine::Material>("Screen", Color{0.0f, 1.0f, 0.0f}));
        screen = &box.AddComponent<Engine::CameraScreen>();
        screen->camera = &camera;
    }
    const Engine::Vector3 face{0.0f, 1.6f, 1.97f};
    auto middleOfFace = [&](const Frontend::FramePicture& p) {
        const auto [x, y] = PixelOf(face);
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 3;
        return std::array<int, 3>{p.rgb[at], p.rgb[at + 1], p.rgb[at + 2]};
    };
    const std::array<int, 3> shown = middleOfFace(Frames(1));
    EXPECT_EQ(window_->scene().stats().screensShown, 1);
    EXPECT_EQ(window_->scene().stats().screensDrawn, 1);
    EXPECT_NEAR(shown[0], shown[1], 8) << "the green box shows instead of the grey wall";
    EXPECT_NEAR(shown[0], shown[2], 8) << "the picture shows the sky, not the wall";
    EXPECT_GT(shown[0], 40) << "the lamp's end of the wall is not in the picture";

    // The player's look grades the picture as it grades the scene around it.
    Engine::GameObject* player = nullptr;
    {
        Engine::World::Scope scope(world_);
        player = &Engine::Camera::main()->gameObject();
        player->AddComponent<GreenLook>();
    }
    const std::array<int, 3> green = middleOfFace(Frames(1));
    EXPECT_GT(green[1], 40);
    EXPECT_LT(green[0] + green[2], 10) << "the picture is not seen through the player's look";
    {
        Engine::World::Scope scope(world_);
        player->GetComponent<GreenLook>()->SetEnabled(false);
    }

    int drawn = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        drawn += window_->scene().stats().screensDrawn;
    }
    EXPECT_EQ(drawn, static_cast<int>(std::lround(1.0f / Frontend::SceneRenderer::kScreenRefresh)))
        << "one second of frames draws the picture this often";

    {
        Engine::World::Scope scope(world_);
        Engine::Camera::main()->transform().SetRotation(glm::angleAxis(glm::pi<float>(), Vector3(0.0f, 1.0f, 0.0f)));
    }
    Frames(1);
    EXPECT_EQ(window_->scene().stats().screensShown, 0) << "a screen behind the player is drawn";
    {
        Engine::World::Scope scope(world_);
        Engine::Camera::main()->transform().SetRotation(Engine::kIdentityRotation);
        screen->camera = nullptr;
    }
    const std::array<int, 3> plain = middleOfFace(Frames(1));
    EXPECT_EQ(window_->scene().stats().screensShown, 0);
    EXPECT_GT(plain[1], plain[0] + 15) << "without a camera the screen is not its own green (in the dark)";
    EXPECT_GT(plain[1], plain[2] + 15);
}

// A look that takes the colour away.
class GreyLook final : public Engine::ScreenFilter {
public:
    using ScreenFilter::ScreenFilter;
    Engine::ScreenLook look() const override { return {.saturation = 0.0f}; }
};

// The camera's filters each take the whole picture, the background too, in the order they were
// added: green then grey leaves the blue sky black and the lit wall grey; grey then green turns
// both green.
TEST_F(GameWindowTest, TheCamerasFiltersGradeTheWholePictureInTheirOrder) {
    Engine::GameObject* player = nullptr;
    {
        Engine::World::Scope scope(world_);
        player = &Engine::Camera::main()->gameObject();
        player->AddComponent<GreenLook>();
        player->AddComponent<GreyLook>();
    }
    auto pixel = [&](const Frontend::FramePicture& p, int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 3;
        return std::array<int, 3>{p.rgb[at], p.rgb[at + 1], p.rgb[at + 2]};
    };
    const auto [wallX, wallY] = PixelOf({-4.0f, 1.6f, 7.85f});
    const Frontend::FramePicture greenThenGrey = Frames(1);
    EXPECT_EQ(window_->scene().stats().filterPasses, 2);
    const std::array<int, 3> sky = pixel(greenThenGrey, 20, 10);
    EXPECT_LT(sky[0] + sky[1] + sky[2], 10) << "the sky is not graded, or not green first";
    const std::array<int, 3> wall = pixel(greenThenGrey, wallX, wallY);
    EXPECT_GT(wall[1], 20) << "the lamp's end of the wall is dark";
    EXPECT_NEAR(wall[0], wall[1], 8) << "the wall is not grey last";
    EXPECT_NEAR(wall[2], wall[1], 8) << "the wall is not grey last";

    {
        Engine::World::Scope scope(world_);
        world_.DestroyImmediate(*player->GetComponent<GreenLook>());
        player->AddComponent<GreenLook>();
    }
    const Frontend::FramePicture greyThenGreen = Frames(1);
    for (const std::array<int, 3>& c : {pixel(greyThenGreen, 20, 10), pixel(greyThenGreen, wallX, wallY)}) {
        EXPECT_GT(c[1], 20) << "the grey picture is not tinted green";
        EXPECT_LT(c[0] + c[2], 10) << "the picture is not green last";
    }

    {
        Engine::World::Scope scope(world_);
        player->GetComponent<GreenLook>()->SetEnabled(false);
        player->GetComponent<GreyLook>()->SetEnabled(false);
    }
    const std::array<int, 3> plain = pixel(Frames(1), 20, 10);
    EXPECT_EQ(window_->scene().stats().filterPasses, 0) << "a camera without a filter is filtered";
    EXPECT_GT(plain[2], 200) << "the sky is not its own blue again";
}

TEST_F(GameWindowTest, ALampThatGoesDarkLeavesTheWallDark) {
    const float lit = LumaAround(Frames(2), {-4.0f, 1.6f, 7.85f});
    {
        Engine::World::Scope scope(world_);
        world_.Find("Lamp")->GetComponent<Engine::Light>()->SetIntensity(0.0f);
    }
    const float dark = LumaAround(Frames(1), {-4.0f, 1.6f, 7.85f});
    EXPECT_GT(lit, 3.0f * dark);
}

TEST_F(GameWindowTest, TheInterfaceIsDrawnOverTheSceneInItsRectangle) {
    const Frontend::FramePicture picture = Frames(2);
    // The panel covers x 10..70 and y 10..50 up from the bottom.
    const std::size_t inside = (static_cast<std::size_t>(kHeight - 30) * kWidth + 40) * 3;
    EXPECT_GT(picture.rgb[inside], 240);
    EXPECT_LT(picture.rgb[inside + 1], 15);
    const std::size_t above = (static_cast<std::size_t>(kHeight - 70) * kWidth + 40) * 3;
    EXPECT_LT(picture.rgb[above], 200) << "the panel reaches higher than its rectangle";
}

TEST_F(GameWindowTest, KeysAndTheMouseReachTheGameAsVirtualAxesAndButtons) {
    Push(KeyEvent(SDL_SCANCODE_W, true));
    Push(KeyEvent(SDL_SCANCODE_E, true));
    Frames(1);
    EXPECT_FLOAT_EQ(Input().GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(Input().GetButton("Use"));
    Push(KeyEvent(SDL_SCANCODE_W, false));
    Push(KeyEvent(SDL_SCANCODE_E, false));
    Frames(1);
    EXPECT_FLOAT_EQ(Input().GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(Input().GetButton("Use"));

    // A click on the picture, away from the interface, takes the pointer for mouse look; the next
    // click attacks; Escape gives the pointer back and presses "Leave".
    Push(ClickEvent(kWidth / 2, kHeight / 2, true));
    Push(ClickEvent(kWidth / 2, kHeight / 2, false));
    Frames(1);
    if (!window_->window().pointerCaptured()) GTEST_SKIP() << "this X server cannot capture the pointer";
    EXPECT_FALSE(Input().GetButton("Attack")) << "the click that takes the pointer does not attack";
    Push(ClickEvent(kWidth / 2, kHeight / 2, true));
    Frames(1);
    EXPECT_TRUE(Input().GetButton("Attack"));
    Push(KeyEvent(SDL_SCANCODE_ESCAPE, true));
    Frames(1);
    EXPECT_FALSE(window_->window().pointerCaptured());
    EXPECT_FALSE(Input().GetButton("Attack")) << "giving the pointer back lets go of its buttons";
    EXPECT_TRUE(Input().GetButton("Leave"));
    Push(KeyEvent(SDL_SCANCODE_ESCAPE, false));

    // T presses "Chat"; the text field it opens takes the pointer back from mouse look, so the
    // typed letters reach it.
    Push(ClickEvent(kWidth / 2, kHeight / 2, true));
    Push(ClickEvent(kWidth / 2, kHeight / 2, false));
    Push(KeyEvent(SDL_SCANCODE_T, true));
    Frames(1);
    ASSERT_TRUE(window_->window().pointerCaptured());
    EXPECT_TRUE(Input().GetButton("Chat"));
    Engine::InputField* field = nullptr;
    {
        Engine::World::Scope scope(world_);
        Engine::RectTransform& box = Engine::RectTransform::Create(
            world_, "Input", &world_.FindObjectOfType<Engine::Canvas>()->rectTransform());
        box.gameObject().AddComponent<Engine::Image>();
        field = &box.gameObject().AddComponent<Engine::InputField>();
        field->SetTextComponent(&Engine::RectTransform::Create(world_, "Text", &box).gameObject().AddComponent<Engine::Text>());
        field->ActivateInputField();
    }
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "hi");
    Push(typed);
    Frames(1);
    EXPECT_FALSE(window_->window().pointerCaptured());
    EXPECT_EQ(field->text(), "hi");
}

TEST_F(GameWindowTest, AHiddenWindowPausesTheGameUntilItIsShownAgain) {
    Frames(1);
    EXPECT_FALSE(world_.app().isPaused);
    SDL_HideWindow(window_->window().handle());
    Frames(1);
    EXPECT_TRUE(world_.app().isPaused);
    SDL_ShowWindow(window_->window().handle());
    Frames(1);
    EXPECT_FALSE(world_.app().isPaused);
}

// The label is drawn as wide as the interface model measured it, from where it laid it out.
TEST_F(GameWindowTest, TextIsDrawnWhereAndAsWideAsTheModelMeasuredIt) {
    const Frontend::FramePicture picture = Frames(2);
    Engine::UiDrawLine line;
    {
        Engine::World::Scope scope(world_);
        for (const Engine::UiDrawItem& item : Engine::UiDrawList::Build(world_))
            if (item.kind == Engine::UiDrawKind::Text) line = item.lines.at(0);
    }
    ASSERT_EQ(line.text, kLabel);
    int left = kWidth, right = -1;
    for (int y = kHeight - 240; y < kHeight - 200; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (picture.Luma(x, y) > 150.0f) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "no text was drawn";
    EXPECT_NEAR(left, line.origin.x, 4.0f);
    EXPECT_NEAR(right, line.origin.x + line.width, 6.0f);
    // The two CJK characters at the end are drawn, not left out: the last sixth is lit.
    float lit = 0.0f;
    for (int y = kHeight - 240; y < kHeight - 200; ++y)
        for (int x = static_cast<int>(line.origin.x + line.width * 5.0f / 6.0f);
             x < line.origin.x + line.width; ++x)
            lit = std::max(lit, picture.Luma(x, y));
    EXPECT_GT(lit, 150.0f);
}

// Upright and then italic, a row of upright strokes: italic leans the strokes' tops to the right
// and keeps the whole line within the width the model measured, inside the label's rectangle.
TEST_F(GameWindowTest, ItalicTextLeansWithinItsMeasuredWidth) {
    Engine::UiDrawItem item;
    auto draw = [&](Engine::FontStyle style) {
        {
            Engine::World::Scope scope(world_);
            auto* text = world_.Find("Label")->GetComponent<Engine::Text>();
            text->SetText("lllll");
            text->SetColor({0.0f, 1.0f, 0.0f, 1.0f});  // green: nothing of the grey room is
            text->SetFontStyle(style);
        }
        const Frontend::FramePicture picture = Frames(2);
        Engine::World::Scope scope(world_);
        for (const Engine::UiDrawItem& i : Engine::UiDrawList::Build(world_))
            if (i.kind == Engine::UiDrawKind::Text) item = i;
        return picture;
    };
    // The mean x of the lit pixels in the top and in the bottom quarter of the line, and the
    // line's lit extent.
    struct Lean {
        float top = 0.0f, bottom = 0.0f;
        int left = kWidth, right = -1;
    };
    auto lean = [&](const Frontend::FramePicture& picture) {
        const Engine::UiDrawLine& line = item.lines.at(0);
        const int y0 = kHeight - static_cast<int>(line.origin.y), y1 = y0 + static_cast<int>(item.fontSize);
        Lean l;
        float sums[2] = {0.0f, 0.0f}, counts[2] = {0.0f, 0.0f};
        for (int y = static_cast<int>(kHeight - item.rect.y - item.rect.height); y < kHeight - item.rect.y; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* rgb = &picture.rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
                if (rgb[1] - std::max(rgb[0], rgb[2]) < 120) continue;
                l.left = std::min(l.left, x);
                l.right = std::max(l.right, x);
                const int band = y < y0 + (y1 - y0) / 4 ? 0 : y > y1 - (y1 - y0) / 4 ? 1 : -1;
                if (band < 0) continue;
                sums[band] += static_cast<float>(x);
                counts[band] += 1.0f;
            }
        EXPECT_GT(counts[0], 0.0f);
        EXPECT_GT(counts[1], 0.0f);
        l.top = sums[0] / std::max(counts[0], 1.0f);
        l.bottom = sums[1] / std::max(counts[1], 1.0f);
        return l;
    };
    const Lean upright = lean(draw(Engine::FontStyle::Normal));
    const Lean italic = lean(draw(Engine::FontStyle::Italic));
    const Engine::UiDrawLine& line = item.lines.at(0);
    EXPECT_NEAR(upright.top, upright.bottom, 1.0f);
    EXPECT_GT(italic.top - italic.bottom, 0.1f * item.fontSize) << "the strokes do not lean";
    EXPECT_GE(italic.left, line.origin.x - 1.0f);
    EXPECT_LE(italic.right, line.origin.x + line.width + 1.0f);
    EXPECT_GE(italic.left, item.rect.x);
    EXPECT_LE(italic.right, item.rect.x + item.rect.width);
}

// A candle's flame 3 m ahead, on the unlit part of the wall's view: nothing while it is stopped,
// a warm glow added to the wall while it plays, brightest where the particles are born and fading
// above them.
TEST_F(GameWindowTest, APlayingFlameGlowsWarmOverTheSceneAndAStoppedOneIsNotDrawn) {
    Engine::ParticleSystem* flame = nullptr;
    const Vector3 at{1.0f, 1.4f, 3.0f};
    {
        Engine::World::Scope scope(world_);
        Engine::GameObject& candle = world_.CreateObject("Flame");
        candle.transform().SetPosition(at);
        flame = &candle.AddComponent<Engine::ParticleSystem>();
        flame->SetStartColor({1.0f, 0.6f, 0.25f, 0.8f});
        flame->SetStartSize(0.06f);
        flame->SetEmissionRate(30.0f);
        flame->Stop();
    }
    const Frontend::FramePicture stopped = Frames(2);
    {
        Engine::World::Scope scope(world_);
        flame->Play();
    }
    const Frontend::FramePicture playing = Frames(2);
    const auto [x, y] = PixelOf(at + Vector3(0.0f, 0.03f, 0.0f));
    const auto [topX, topY] = PixelOf(at + Vector3(0.0f, 0.3f, 0.0f));
    EXPECT_GT(playing.MeanLuma(x - 2, y - 2, x + 3, y + 3), stopped.MeanLuma(x - 2, y - 2, x + 3, y + 3) + 40.0f)
        << "the flame is not lit";
    EXPECT_NEAR(playing.MeanLuma(topX - 2, topY - 2, topX + 3, topY + 3),
                stopped.MeanLuma(topX - 2, topY - 2, topX + 3, topY + 3), 2.0f)
        << "the flame reaches too high";
    const std::size_t centre = (static_cast<std::size_t>(y) * kWidth + x) * 3;
    for (int i = 0; i < 3; ++i) EXPECT_GE(playing.rgb[centre + i], stopped.rgb[centre + i]) << "channel " << i;
    EXPECT_GT(playing.rgb[centre], playing.rgb[centre + 2] + 40) << "the flame is not warm";
    const int far = PixelOf(at + Vector3(0.5f, 0.0f, 0.0f)).first;
    EXPECT_NEAR(playing.MeanLuma(far - 2, y - 2, far + 3, y + 3), stopped.MeanLuma(far - 2, y - 2, far + 3, y + 3),
                2.0f)
        << "the glow spreads beyond the flame";
}

TEST_F(GameWindowTest, StillGeometryIsMergedPerMaterialAndWhatMovesIsDrawnAlone) {
    Frames(Frontend::SceneRenderer::kStillFrames + 2);
    EXPECT_EQ(window_->scene().stats().batches, 2);  // the wall's material and the floor's
    EXPECT_EQ(window_->scene().stats().singles, 0);
    Frames(10);
    EXPECT_EQ(window_->scene().stats().batchUploads, 1) << "still geometry is uploaded once";
    {
        Engine::World::Scope scope(world_);
        world_.Find("Wall")->transform().Translate({0.0f, 0.0f, 1.0f});
    }
    Frames(1);
    EXPECT_EQ(window_->scene().stats().batches, 1);
    EXPECT_EQ(window_->scene().stats().singles, 1);
    EXPECT_EQ(window_->scene().stats().drawCalls, 2);
    // A merged floor moved to a layer the camera does not draw is seen no more.
    {
        Engine::World::Scope scope(world_);
        world_.Find("Floor")->SetLayer(5);
        Engine::Camera::main()->SetCullingMask(~(1u << 5));
    }
    Frames(1);
    EXPECT_EQ(window_->scene().stats().drawCalls, 1);
}

}  // namespace
