#include "ui/MatchWindowLayout.h"

#include <memory>
#include <string>

#include "foundation/PropType.h"
#include "platform/core/World.h"
#include "platform/kits/touch/TouchButton.h"
#include "platform/kits/touch/TouchJoystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ModalWindow.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "ui/GhostModeWindow.h"
#include "ui/MatchTexts.h"
#include "ui/TeamInfoUIItem.h"

using Engine::Color;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

constexpr Vector2 kReference{1280.0f, 720.0f};
constexpr Vector2 kButton{120.0f, 120.0f};
constexpr Color kPanel{0.05f, 0.05f, 0.08f, 0.85f};
constexpr Color kButtonColor{0.25f, 0.25f, 0.3f, 0.9f};
constexpr const char* kHumanAttackPicture = "UITexture/Common/Logo_Attack";

// A rectangle of `size` whose pivot sits at `anchor` of the parent (0..1 each way), moved by `offset`.
RectTransform& Node(Engine::World& world, RectTransform& parent, std::string name, Vector2 anchor, Vector2 offset,
                    Vector2 size) {
    RectTransform& rt = RectTransform::Create(world, std::move(name), &parent);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(offset);
    return rt;
}

RectTransform& FullScreen(Engine::World& world, RectTransform& parent, std::string name) {
    RectTransform& rt = RectTransform::Create(world, std::move(name), &parent);
    rt.Stretch();
    return rt;
}

Engine::Text& Label(RectTransform& rt, std::string_view text, int size) {
    auto& label = rt.gameObject().AddComponent<Engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetAlignment(Engine::TextAnchor::MiddleCenter);
    label.SetRaycastTarget(false);
    return label;
}

Engine::Image& Picture(RectTransform& rt, Color color, bool hit) {
    auto& image = rt.gameObject().AddComponent<Engine::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(hit);
    return image;
}

// A plain button with a caption.
Engine::Button& PlainButton(Engine::World& world, RectTransform& parent, std::string name, std::string_view caption,
                            Vector2 anchor, Vector2 offset) {
    RectTransform& rt = Node(world, parent, std::move(name), anchor, offset, {220.0f, 64.0f});
    Picture(rt, kButtonColor, true);
    Label(FullScreen(world, rt, "Caption"), caption, 24);
    return rt.gameObject().AddComponent<Engine::Button>();
}

// An on-screen control with a caption: a touch button standing for the virtual button of that name.
Engine::TouchButton& Control(Engine::World& world, RectTransform& parent, std::string name, std::string button,
                             std::string_view caption, Vector2 anchor, Vector2 offset, bool shown) {
    RectTransform& rt = Node(world, parent, std::move(name), anchor, offset, kButton);
    Picture(rt, kButtonColor, true);
    Label(FullScreen(world, rt, "Caption"), caption, 22);
    auto& control = rt.gameObject().AddComponent<Engine::TouchButton>();
    control.buttonName = std::move(button);
    rt.gameObject().SetActive(shown);
    return control;
}

// A modal window placed closed, on a dark panel, with a message and a back button.
Engine::ModalWindow& Modal(Engine::World& world, RectTransform& parent, std::string name, std::string_view message,
                           std::string backName, Engine::Button*& back) {
    RectTransform& rt = Node(world, parent, std::move(name), {0.5f, 0.5f}, {}, {560.0f, 320.0f});
    rt.gameObject().SetActive(false);
    Picture(rt, kPanel, true);
    auto& window = rt.gameObject().AddComponent<Engine::ModalWindow>();
    Label(Node(world, rt, "Message", {0.5f, 1.0f}, {0.0f, -30.0f}, {520.0f, 80.0f}), message, 34);
    back = &PlainButton(world, rt, std::move(backName), "Back", {0.5f, 0.0f}, {0.0f, 30.0f});
    return window;
}

template <class F>
void OnClick(Engine::Button& button, const Engine::Ref<GhostModeWindow>& window, F f) {
    button.onClick.AddListener([window, f] {
        if (GhostModeWindow* w = window.Get()) (w->*f)();
    });
}

template <class F>
void OnDown(Engine::TouchButton& button, const Engine::Ref<GhostModeWindow>& window, F f) {
    button.onDown.AddListener([window, f] {
        if (GhostModeWindow* w = window.Get()) (w->*f)();
    });
}

void BuildStatus(Engine::World& world, RectTransform& game, GhostModeWindow& w) {
    RectTransform& wait = Node(world, game, "WaitRoomTips", {0.5f, 1.0f}, {0.0f, -40.0f}, {700.0f, 50.0f});
    Label(wait, "Waiting for more players...", 30);
    w.waitRoomTips = &wait.gameObject();
    w.countDownTime = &Label(Node(world, game, "CountDownTime", {0.5f, 0.5f}, {0.0f, 120.0f}, {200.0f, 120.0f}), "", 96);
    w.survivorNum = &Label(Node(world, game, "SurvivorNum", {1.0f, 1.0f}, {-20.0f, -20.0f}, {240.0f, 40.0f}), "", 28);
    RectTransform& clock = Node(world, game, "LeftTimeNode", {0.5f, 1.0f}, {0.0f, -20.0f}, {240.0f, 60.0f});
    w.leftTimeNode = &clock.gameObject();
    w.leftTime = &Label(FullScreen(world, clock, "LeftTime"), "", 44);
    clock.gameObject().SetActive(false);
    w.timeTips = &Label(Node(world, game, "TimeTips", {0.5f, 1.0f}, {0.0f, -90.0f}, {700.0f, 40.0f}), "", 26);
    RectTransform& banner = Node(world, game, "DayTimeTips", {0.5f, 0.5f}, {0.0f, 40.0f}, {900.0f, 100.0f});
    w.dayTimeTips = &Label(banner, "", 64);
    w.dayTimeTipsGp = &banner.gameObject().AddComponent<Engine::CanvasGroup>();
    w.dayTimeTipsGp->SetAlpha(0.0f);
    w.dayTimeTipsGp->SetBlocksRaycasts(false);

    RectTransform& team = Node(world, game, "TeamInfo", {0.0f, 1.0f}, {20.0f, -100.0f}, {260.0f, 240.0f});
    for (int i = 0; i < MatchWindowLayout::TeamSlots; ++i) {
        RectTransform& slot = Node(world, team, "TeamSlot" + std::to_string(i), {0.0f, 1.0f},
                                   {0.0f, -60.0f * static_cast<float>(i)}, {260.0f, 56.0f});
        auto& item = slot.gameObject().AddComponent<TeamInfoUIItem>();
        item.itemName = &Label(Node(world, slot, "Name", {0.0f, 1.0f}, {}, {260.0f, 28.0f}), "", 22);
        item.itemName->SetAlignment(Engine::TextAnchor::MiddleLeft);
        Engine::Image& bar = Picture(Node(world, slot, "Hp", {0.0f, 0.0f}, {}, {260.0f, 16.0f}),
                                     Color{0.2f, 0.85f, 0.3f, 1.0f}, false);
        bar.SetType(Engine::ImageType::Filled);
        bar.SetFillMethod(Engine::FillMethod::Horizontal);
        item.itemHp = &bar;
        slot.gameObject().SetActive(false);
        w.teamInfoUIItems.emplace_back(item);
    }
}

void BuildControls(Engine::World& world, RectTransform& game, GhostModeWindow& w) {
    const Engine::Ref<GhostModeWindow> self(w);
    RectTransform& panel = Node(world, game, "PropPanel", {1.0f, 1.0f}, {-20.0f, -80.0f}, {420.0f, 140.0f});
    RectTransform& icon = Node(world, panel, "HaveProp", {1.0f, 1.0f}, {}, {96.0f, 96.0f});
    w.havePropImage = &Picture(icon, Color{}, false);
    icon.gameObject().SetActive(false);
    w.propDurable = &Label(Node(world, panel, "PropDurable", {1.0f, 1.0f}, {-110.0f, 0.0f}, {100.0f, 40.0f}), "", 30);
    RectTransform& detail = Node(world, panel, "PropDetail", {1.0f, 0.0f}, {}, {420.0f, 40.0f});
    w.propDetailText = &Label(detail, "", 20);
    w.propDetailGroup = &detail.gameObject().AddComponent<Engine::CanvasGroup>();
    w.propDetailGroup->SetAlpha(0.0f);
    w.propDetailGroup->SetBlocksRaycasts(false);

    RectTransform& hud = FullScreen(world, game, "Hud");
    w.hudNode = &hud.gameObject();
    RectTransform& stick = Node(world, hud, "Joystick", {0.0f, 0.0f}, {60.0f, 60.0f}, {240.0f, 240.0f});
    Picture(stick, Color{1.0f, 1.0f, 1.0f, 0.15f}, true);
    w.tCJoystick = &stick.gameObject().AddComponent<Engine::TouchJoystick>();
    RectTransform& knob = Node(world, stick, "Handle", {0.5f, 0.5f}, {}, {90.0f, 90.0f});
    Picture(knob, Color{1.0f, 1.0f, 1.0f, 0.4f}, false);
    w.tCJoystick->SetHandle(&knob);
    Engine::TouchButton& jump = Control(world, hud, "JumpBtn", "Jump", "Jump", {1.0f, 0.0f}, {-40.0f, 40.0f}, true);
    jump.onUp.AddListener([self] {
        if (GhostModeWindow* win = self.Get()) win->OnJumpUp();
    });
    // Outside the hud, like attack and monitor below: a held camera shoots through the watched one.
    w.usePropBtn = &Control(world, game, "UsePropBtn", "Use", "Use", {1.0f, 0.0f}, {-180.0f, 200.0f}, false);
    w.usePropBtnImage = w.usePropBtn->GetComponent<Engine::Image>();
    OnDown(*w.usePropBtn, self, &GhostModeWindow::OnUseProp);
    w.dropPropBtn = &Control(world, hud, "DropPropBtn", "Drop", "Drop", {1.0f, 0.0f}, {-320.0f, 200.0f}, false);
    OnDown(*w.dropPropBtn, self, &GhostModeWindow::OnDropProp);
    w.pickUpBtn = &Control(world, hud, "PickUpBtn", "PickUp", "Pick up", {1.0f, 0.0f}, {-320.0f, 40.0f}, false);
    OnDown(*w.pickUpBtn, self, &GhostModeWindow::OnPickUpProp);
    w.doorBtn = &Control(world, hud, "DoorBtn", "Door", "Door", {1.0f, 0.0f}, {-460.0f, 40.0f}, false);
    OnDown(*w.doorBtn, self, &GhostModeWindow::OnUseDoor);

    // Outside the hud: both stay while a surveillance camera is watched.
    w.attackBtn = &Control(world, game, "AttackBtn", "Attack", "Attack", {1.0f, 0.0f}, {-180.0f, 40.0f}, true);
    w.attackBtn->SetNormalSprite(world.resources().Load<Engine::Sprite>(kHumanAttackPicture));
    OnDown(*w.attackBtn, self, &GhostModeWindow::OnAttackPressed);
    w.monitorBtn = &Control(world, game, "MonitorBtn", "Monitor", "Watch", {1.0f, 0.0f}, {-460.0f, 200.0f}, false);
    OnDown(*w.monitorBtn, self, &GhostModeWindow::OnUseMonitor);

    Engine::Button& changeOb = PlainButton(world, game, "ChangeObBtn", "Next", {0.5f, 0.0f}, {0.0f, 40.0f});
    w.changeObBtn = &changeOb.gameObject();
    changeOb.gameObject().SetActive(false);
    OnClick(changeOb, self, &GhostModeWindow::OnChangeObBtnClick);

    // The leave confirmation: the back button opens it, its no answer closes it.
    Engine::Button& back = PlainButton(world, game, "BackHomeBtn", "Leave", {0.0f, 1.0f}, {20.0f, -20.0f});
    RectTransform& confirm = Node(world, game, "ConfirmBack", {0.5f, 0.5f}, {}, {520.0f, 260.0f});
    Picture(confirm, kPanel, true);
    Label(Node(world, confirm, "Question", {0.5f, 1.0f}, {0.0f, -30.0f}, {480.0f, 60.0f}), "Leave the match?", 32);
    Engine::Button& yes = PlainButton(world, confirm, "YesBackBtn", "Yes", {0.0f, 0.0f}, {30.0f, 30.0f});
    Engine::Button& no = PlainButton(world, confirm, "NoBackBtn", "No", {1.0f, 0.0f}, {-30.0f, 30.0f});
    confirm.gameObject().SetActive(false);
    const Engine::Ref<Engine::GameObject> confirmRef(confirm.gameObject());
    back.onClick.AddListener([confirmRef] {
        if (confirmRef) confirmRef->SetActive(true);
    });
    no.onClick.AddListener([confirmRef] {
        if (confirmRef) confirmRef->SetActive(false);
    });
    OnClick(yes, self, &GhostModeWindow::OnBackHome);
}

void BuildEffects(Engine::World& world, RectTransform& root, GhostModeWindow& w) {
    w.beAttackImage = &Picture(FullScreen(world, root, "BeAttack"), w.nomalColor, false);
    w.WhiteMask = &Picture(FullScreen(world, root, "WhiteMask"), Color{1.0f, 1.0f, 1.0f, 0.0f}, false);
    const char* marks[] = {"GhostAttack1", "GhostAttack2"};
    Engine::Ref<Engine::Image>* fields[] = {&w.ghost_attack_1, &w.ghost_attack_2};
    for (int i = 0; i < 2; ++i) {
        RectTransform& mark = FullScreen(world, root, marks[i]);
        *fields[i] = &Picture(mark, Color{0.6f, 0.0f, 0.0f, 0.0f}, false);
        mark.gameObject().SetActive(false);
    }
}

void BuildEnd(Engine::World& world, RectTransform& root, GhostModeWindow& w) {
    const Engine::Ref<GhostModeWindow> self(w);
    Engine::Button* diedBack = nullptr;
    w.diedWindow = &Modal(world, root, "DiedWindow", "You died", "DiedBackBtn", diedBack);
    OnClick(*diedBack, self, &GhostModeWindow::OnBackHome);
    RectTransform& offer = Node(world, RectTransform::Of(w.diedWindow->gameObject()), "ObserveNode", {0.5f, 0.5f},
                                {}, {240.0f, 70.0f});
    w.observeNode = &offer.gameObject();
    Engine::Button& observe = PlainButton(world, offer, "ObserveBtn", "Watch", {0.5f, 0.5f}, {});
    OnClick(observe, self, &GhostModeWindow::OnObserveBtnClick);
    w.observeBtn = &observe.gameObject();

    // Present but transparent and out of the way of presses until a result shows it.
    RectTransform& result = FullScreen(world, root, "ResultNode");
    Picture(result, kPanel, true);
    w.resultNode = &result.gameObject();
    w.resultNodeAnimator = &result.gameObject().AddComponent<Engine::CanvasGroup>();
    w.resultNodeAnimator->SetAlpha(0.0f);
    w.resultNodeAnimator->SetInteractable(false);
    w.resultNodeAnimator->SetBlocksRaycasts(false);
    RectTransform& win = Node(world, result, "WinNode", {0.5f, 0.5f}, {0.0f, 80.0f}, {600.0f, 120.0f});
    Label(win, "Victory", 72);
    w.winNode = &win.gameObject();
    RectTransform& fail = Node(world, result, "FailNode", {0.5f, 0.5f}, {0.0f, 80.0f}, {600.0f, 120.0f});
    Label(fail, "Defeat", 72);
    w.failNode = &fail.gameObject();
    Engine::Button& quit = PlainButton(world, result, "ResultQuitBtn", "Back", {0.5f, 0.5f}, {0.0f, -100.0f});
    OnClick(quit, self, &GhostModeWindow::OnBackHome);

    Engine::Button* disconnectBack = nullptr;
    w.disconnectWindow =
        &Modal(world, root, "DisconnectWindow", "Connection lost", "DisconnectBackBtn", disconnectBack);
    OnClick(*disconnectBack, self, &GhostModeWindow::OnBackHome);
}

}  // namespace

GhostModeWindow& MatchWindowLayout::Create(Engine::World& world) {
    RegisterSprites(world);
    Engine::Canvas& canvas = Engine::Canvas::Create(world, "GhostModeWindow");
    canvas.SetReferenceResolution(kReference, 0.5f);
    canvas.SetSortingOrder(SortingOrder);
    auto& window = canvas.gameObject().AddComponent<GhostModeWindow>();
    RectTransform& root = canvas.rectTransform();
    RectTransform& game = FullScreen(world, root, "Game");
    window.gameNode = &game.gameObject();
    BuildStatus(world, game, window);
    BuildControls(world, game, window);
    BuildEffects(world, root, window);
    BuildEnd(world, root, window);
    return window;
}

void MatchWindowLayout::RegisterSprites(Engine::World& world) {
    const auto add = [&world](const std::string& path, const std::string& file) {
        if (!world.resources().Contains(path)) world.resources().Add(path, std::make_shared<Engine::Sprite>(file));
    };
    for (PropType kind : {PropType::Cross, PropType::Candle, PropType::Camera, PropType::Key}) {
        const std::string name = MatchTexts::PropName(kind);
        add(GhostModeWindow::ItemPicturePrefix + name, "ui/item_" + name + ".png");
        add(GhostModeWindow::UsePicturePrefix + name, "ui/logo_" + name + ".png");
    }
    add(GhostModeWindow::GhostAttackPicture, "ui/logo_ghost_attack.png");
    add(kHumanAttackPicture, "ui/logo_attack.png");
}
