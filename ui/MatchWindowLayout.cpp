/*
 * Builds the match window's object tree and stores its parts in the fields of a GhostModeWindow.
 * Create registers the sprites, puts the window on a canvas of its own and then fills it section
 * by section: status, controls and map go under the "Game" object, while screen effects and the
 * closing windows stand beside it, so that switching "Game" off does not hide them. Small helpers
 * place rectangles, texts, pictures and buttons, and the Build functions combine them. Presses
 * reach the window through listeners that hold a Ref to it and call one of its methods.
 */
#include "ui/MatchWindowLayout.h"

#include <memory>
#include <string>

#include "foundation/PropType.h"
#include "match/MapMarks.h"
#include "platform/core/World.h"
#include "platform/kits/minimap/MiniMap.h"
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
#include "profile/LabelLocal.h"
#include "profile/LanguageSetting.h"
#include "ui/GhostModeWindow.h"
#include "ui/InterfaceSound.h"
#include "ui/IphoneXUIAdapt.h"
#include "ui/MatchTexts.h"
#include "ui/TeamInfoUIItem.h"
#include "ui/UITester.h"

using Engine::Color;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

// Size of each on-screen control; the caption width in Control is derived from it.
constexpr Vector2 kButton{120.0f, 120.0f};
constexpr Color kPanel{0.05f, 0.05f, 0.08f, 0.85f};
constexpr Color kButtonColor{0.25f, 0.25f, 0.3f, 0.9f};
constexpr Color kMapColor{0.05f, 0.06f, 0.08f, 0.6f};
constexpr Color kPictureTint{1.0f, 1.0f, 1.0f, 0.95f};  // a control's picture shows as painted
constexpr const char* kHumanAttackPicture = "UITexture/Common/Logo_Attack";
constexpr const char* kJumpPicture = "UITexture/Common/Logo_Jump";
constexpr const char* kPickUpPicture = "UITexture/Common/Logo_PickUp";
constexpr const char* kDropPicture = "UITexture/Common/Logo_Drop";
constexpr const char* kDoorPicture = "UITexture/Common/Logo_Door";
constexpr const char* kMonitorPicture = "UITexture/Common/Logo_Monitor";

// A rectangle of `size` whose pivot sits at `anchor` of the parent (0..1 each way), moved by `offset`.
RectTransform& Node(Engine::World& world, RectTransform& parent, std::string name, Vector2 anchor, Vector2 offset,
                    Vector2 size) {
    RectTransform& rt = RectTransform::Create(world, std::move(name), &parent);
    rt.SetAnchors(anchor, anchor);
    // With pivot and anchor at the same point, an offset moves the matching corner or edge: anchor
    // {1, 1} with offset {-20, -20} puts the top right corner 20 left of and 20 below the
    // parent's.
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

// A button's caption: its whole rectangle but a margin at each side.
RectTransform& Inset(Engine::World& world, RectTransform& button) {
    RectTransform& rt = FullScreen(world, button, "Caption");
    // On a stretched rectangle the size counts relative to the parent, so -12 leaves 6 free at
    // each side: a button 220 wide gets a caption 208 wide.
    rt.SetSizeDelta({-12.0f, 0.0f});
    return rt;
}

Engine::Text& Label(RectTransform& rt, std::string_view text, int size) {
    auto& label = rt.gameObject().AddComponent<Engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetAlignment(Engine::TextAnchor::MiddleCenter);
    // Texts take no presses, so a press on a caption reaches the button's picture behind it.
    label.SetRaycastTarget(false);
    return label;
}

// A fixed text in the current language (`key` of the language files), fitted to its place.
Engine::Text& Caption(RectTransform& rt, const char* key, int size) {
    Engine::Text& text = Label(rt, LanguageSetting::GetString(key), size);
    text.SetWrap(false);
    LabelLocal& local = rt.gameObject().AddComponent<LabelLocal>();
    local.key = key;
    local.sortLabel = true;
    return text;
}

// The `hit` flag decides whether the picture takes presses. It is true for buttons, panels and the
// joystick's base, and false for decoration and the full-screen effects, which would otherwise
// swallow presses meant for the controls.
Engine::Image& Picture(RectTransform& rt, Color color, bool hit) {
    auto& image = rt.gameObject().AddComponent<Engine::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(hit);
    return image;
}

// A plain button with the caption of a key, which clicks.
Engine::Button& PlainButton(Engine::World& world, RectTransform& parent, std::string name, const char* caption,
                            Vector2 anchor, Vector2 offset) {
    RectTransform& rt = Node(world, parent, std::move(name), anchor, offset, {220.0f, 64.0f});
    Picture(rt, kButtonColor, true);
    Caption(Inset(world, rt), caption, 24);
    Engine::Button& button = rt.gameObject().AddComponent<Engine::Button>();
    InterfaceSound::Clicks(button);
    return button;
}

// An on-screen control: a touch button standing for the virtual button of that name, its picture
// (by path; none for the use button, which shows the held prop's) with the caption of a key along its
// foot.
Engine::TouchButton& Control(Engine::World& world, RectTransform& parent, std::string name, std::string button,
                             const char* caption, const char* picture, Vector2 anchor, Vector2 offset,
                             bool shown) {
    // The two strings differ: `name` is the object's name in the tree ("JumpBtn"), `button` the
    // virtual button it stands for ("Jump").
    RectTransform& rt = Node(world, parent, std::move(name), anchor, offset, kButton);
    Picture(rt, kPictureTint, true);
    // The caption is 108 wide and 28 high and starts 6 above the foot of the control.
    Caption(Node(world, rt, "Caption", {0.5f, 0.0f}, {0.0f, 6.0f}, {kButton.x - 12.0f, 28.0f}), caption, 20);
    auto& control = rt.gameObject().AddComponent<Engine::TouchButton>();
    control.buttonName = std::move(button);
    // Loading by path needs the sprite to be registered already, which is why Create calls
    // RegisterSprites before it builds anything.
    if (picture) control.SetNormalSprite(world.resources().Load<Engine::Sprite>(picture));
    // Controls that depend on the situation, such as picking up or the door, start switched off
    // and wait for the window to show them.
    rt.gameObject().SetActive(shown);
    return control;
}

// A modal window placed closed, on a dark panel, with a message and a back button.
Engine::ModalWindow& Modal(Engine::World& world, RectTransform& parent, std::string name, const char* message,
                           std::string backName, Engine::Button*& back) {
    RectTransform& rt = Node(world, parent, std::move(name), {0.5f, 0.5f}, {}, {560.0f, 320.0f});
    // Switched off before the ModalWindow is added, so that component starts out on an inactive
    // object.
    rt.gameObject().SetActive(false);
    Picture(rt, kPanel, true);
    auto& window = rt.gameObject().AddComponent<Engine::ModalWindow>();
    Caption(Node(world, rt, "Message", {0.5f, 1.0f}, {0.0f, -30.0f}, {520.0f, 80.0f}), message, 34);
    // The back button is handed out through the reference because the window has no field for it;
    // the caller connects it with OnClick.
    back = &PlainButton(world, rt, std::move(backName), "Match_Back", {0.5f, 0.0f}, {0.0f, 30.0f});
    return window;
}

// Calls a method of the window that takes no arguments when the button is clicked. The Ref is
// copied into the listener and tested at each click, so an empty one makes the click do nothing.
// Handlers that need an argument, like ShowLeaveConfirmation, are written out as lambdas instead.
template <class F>
void OnClick(Engine::Button& button, const Engine::Ref<GhostModeWindow>& window, F f) {
    button.onClick.AddListener([window, f] {
        if (GhostModeWindow* w = window.Get()) (w->*f)();
    });
}

// The same for touch controls, but on the press and not the release: the action happens as soon as
// the finger goes down.
template <class F>
void OnDown(Engine::TouchButton& button, const Engine::Ref<GhostModeWindow>& window, F f) {
    button.onDown.AddListener([window, f] {
        if (GhostModeWindow* w = window.Get()) (w->*f)();
    });
}

void BuildStatus(Engine::World& world, RectTransform& game, GhostModeWindow& w) {
    RectTransform& wait = Node(world, game, "WaitRoomTips", {0.5f, 1.0f}, {0.0f, -40.0f}, {700.0f, 50.0f});
    Caption(wait, "Match_Waiting", 30);
    w.waitRoomTips = &wait.gameObject();
    // The labels made with an empty text here are left for the window to write while the match
    // runs.
    w.countDownTime = &Label(Node(world, game, "CountDownTime", {0.5f, 0.5f}, {0.0f, 120.0f}, {200.0f, 120.0f}), "", 96);
    w.survivorNum = &Label(Node(world, game, "SurvivorNum", {1.0f, 1.0f}, {-20.0f, -20.0f}, {240.0f, 40.0f}), "", 28);
    RectTransform& clock = Node(world, game, "LeftTimeNode", {0.5f, 1.0f}, {0.0f, -20.0f}, {360.0f, 60.0f});
    w.leftTimeNode = &clock.gameObject();
    // The text is a child that fills the clock's node, so switching the node hides or shows it
    // along with its place.
    w.leftTime = &Label(FullScreen(world, clock, "LeftTime"), "", 44);
    clock.gameObject().SetActive(false);
    w.timeTips = &Label(Node(world, game, "TimeTips", {0.5f, 1.0f}, {0.0f, -90.0f}, {700.0f, 40.0f}), "", 26);
    RectTransform& banner = Node(world, game, "DayTimeTips", {0.5f, 0.5f}, {0.0f, 40.0f}, {900.0f, 100.0f});
    w.dayTimeTips = &Label(banner, "", 64);
    w.dayTimeTipsGp = &banner.gameObject().AddComponent<Engine::CanvasGroup>();
    // The banner is hidden by its alpha and stays active, so showing it takes a change of alpha
    // alone. Since it lies across the middle of the screen, its group must also let presses
    // through.
    w.dayTimeTipsGp->SetAlpha(0.0f);
    w.dayTimeTipsGp->SetBlocksRaycasts(false);

    RectTransform& team = Node(world, game, "TeamInfo", {0.0f, 1.0f}, {20.0f, -100.0f}, {260.0f, 240.0f});
    for (int i = 0; i < MatchWindowLayout::TeamSlots; ++i) {
        // Slots hang from the top left corner, 60 apart and 56 high, which leaves a gap of 4: slot
        // 2 starts 120 below the top. The team node's height of 240 has room for four.
        RectTransform& slot = Node(world, team, "TeamSlot" + std::to_string(i), {0.0f, 1.0f},
                                   {0.0f, -60.0f * static_cast<float>(i)}, {260.0f, 56.0f});
        auto& item = slot.gameObject().AddComponent<TeamInfoUIItem>();
        item.itemName = &Label(Node(world, slot, "Name", {0.0f, 1.0f}, {}, {260.0f, 28.0f}), "", 22);
        // Replaces the centring that Label sets, so the names line up at the left edge above their
        // bars.
        item.itemName->SetAlignment(Engine::TextAnchor::MiddleLeft);
        Engine::Image& bar = Picture(Node(world, slot, "Hp", {0.0f, 0.0f}, {}, {260.0f, 16.0f}),
                                     Color{0.2f, 0.85f, 0.3f, 1.0f}, false);
        // The bar keeps its full rectangle and shows health through its horizontal fill amount.
        bar.SetType(Engine::ImageType::Filled);
        bar.SetFillMethod(Engine::FillMethod::Horizontal);
        item.itemHp = &bar;
        // A slot stays off until the window has a teammate to put in it.
        slot.gameObject().SetActive(false);
        w.teamInfoUIItems.emplace_back(item);
    }
}

void BuildControls(Engine::World& world, RectTransform& game, GhostModeWindow& w) {
    const Engine::Ref<GhostModeWindow> self(w);
    RectTransform& panel = Node(world, game, "PropPanel", {1.0f, 1.0f}, {-20.0f, -80.0f}, {420.0f, 140.0f});
    RectTransform& icon = Node(world, panel, "HaveProp", {1.0f, 1.0f}, {}, {96.0f, 96.0f});
    w.havePropImage = &Picture(icon, Color{}, false);
    // Switched off at the start, as it has no sprite yet.
    icon.gameObject().SetActive(false);
    w.propDurable = &Label(Node(world, panel, "PropDurable", {1.0f, 1.0f}, {-110.0f, 0.0f}, {100.0f, 40.0f}), "", 30);
    RectTransform& detail = Node(world, panel, "PropDetail", {1.0f, 0.0f}, {}, {420.0f, 40.0f});
    w.propDetailText = &Label(detail, "", 20);
    w.propDetailGroup = &detail.gameObject().AddComponent<Engine::CanvasGroup>();
    // Transparent but active, handled like the banner in BuildStatus.
    w.propDetailGroup->SetAlpha(0.0f);
    w.propDetailGroup->SetBlocksRaycasts(false);

    // What is placed under this node disappears with it when hudNode is switched off. Controls
    // that must remain are given `game` as their parent instead, so the choice of parent below
    // matters.
    RectTransform& hud = FullScreen(world, game, "Hud");
    w.hudNode = &hud.gameObject();
    RectTransform& stick = Node(world, hud, "Joystick", {0.0f, 0.0f}, MatchWindowLayout::JoystickCorner,
                                MatchWindowLayout::JoystickSize);
    // The nearly transparent base takes the touches for the joystick on the same object. The
    // handle on top is only a picture and lets them through.
    Picture(stick, Color{1.0f, 1.0f, 1.0f, 0.15f}, true);
    w.tCJoystick = &stick.gameObject().AddComponent<Engine::TouchJoystick>();
    RectTransform& knob = Node(world, stick, "Handle", {0.5f, 0.5f}, {}, {90.0f, 90.0f});
    Picture(knob, Color{1.0f, 1.0f, 1.0f, 0.4f}, false);
    w.tCJoystick->SetHandle(&knob);
    // The controls form a grid from the lower right corner. Columns at -40, -180, -320 and -460
    // leave 20 between buttons 120 wide; rows at 40 and 200 leave 40. A new control needs a free
    // cell: jump, attack, pick up and door fill the lower row, use, drop and monitor part of the
    // upper one.
    Engine::TouchButton& jump =
        Control(world, hud, "JumpBtn", "Jump", "Match_Jump", kJumpPicture, {1.0f, 0.0f}, {-40.0f, 40.0f}, true);
    // Jump is the control whose release is passed to the window; the others act on the press.
    jump.onUp.AddListener([self] {
        if (GhostModeWindow* win = self.Get()) win->OnJumpUp();
    });
    // Outside the hud, like attack and monitor below: a held camera shoots through the watched one.
    w.usePropBtn =
        &Control(world, game, "UsePropBtn", "Use", "Match_Use", nullptr, {1.0f, 0.0f}, {-180.0f, 200.0f}, false);
    // This is the Image that Control added, kept so that the window can change the picture with
    // the held prop.
    w.usePropBtnImage = w.usePropBtn->GetComponent<Engine::Image>();
    OnDown(*w.usePropBtn, self, &GhostModeWindow::OnUseProp);
    w.dropPropBtn =
        &Control(world, hud, "DropPropBtn", "Drop", "Match_Drop", kDropPicture, {1.0f, 0.0f}, {-320.0f, 200.0f}, false);
    OnDown(*w.dropPropBtn, self, &GhostModeWindow::OnDropProp);
    w.pickUpBtn =
        &Control(world, hud, "PickUpBtn", "PickUp", "Match_PickUp", kPickUpPicture, {1.0f, 0.0f}, {-320.0f, 40.0f}, false);
    OnDown(*w.pickUpBtn, self, &GhostModeWindow::OnPickUpProp);
    w.doorBtn =
        &Control(world, hud, "DoorBtn", "Door", "Match_Door", kDoorPicture, {1.0f, 0.0f}, {-460.0f, 40.0f}, false);
    OnDown(*w.doorBtn, self, &GhostModeWindow::OnUseDoor);

    // Outside the hud: both stay while a surveillance camera is watched.
    w.attackBtn = &Control(world, game, "AttackBtn", "Attack", "Match_Attack", kHumanAttackPicture, {1.0f, 0.0f},
                           {-180.0f, 40.0f}, true);
    OnDown(*w.attackBtn, self, &GhostModeWindow::OnAttackPressed);
    w.monitorBtn = &Control(world, game, "MonitorBtn", "Monitor", "Match_Monitor", kMonitorPicture, {1.0f, 0.0f},
                            {-460.0f, 200.0f}, false);
    OnDown(*w.monitorBtn, self, &GhostModeWindow::OnUseMonitor);

    Engine::Button& changeOb = PlainButton(world, game, "ChangeObBtn", "Match_Next", {0.5f, 0.0f}, {0.0f, 290.0f});
    w.changeObBtn = &changeOb.gameObject();
    changeOb.gameObject().SetActive(false);
    OnClick(changeOb, self, &GhostModeWindow::OnChangeObBtnClick);

    // The leave confirmation: the back button (or the leave key) opens it, its no answer closes it.
    Engine::Button& back = PlainButton(world, game, "BackHomeBtn", "Match_Leave", {0.0f, 1.0f}, {20.0f, -20.0f});
    RectTransform& confirm = Node(world, game, "ConfirmBack", {0.5f, 0.5f}, {}, {520.0f, 260.0f});
    Picture(confirm, kPanel, true);
    Caption(Node(world, confirm, "Question", {0.5f, 1.0f}, {0.0f, -30.0f}, {480.0f, 60.0f}), "Match_LeaveQuestion", 32);
    Engine::Button& yes = PlainButton(world, confirm, "YesBackBtn", "Match_Yes", {0.0f, 0.0f}, {30.0f, 30.0f});
    Engine::Button& no = PlainButton(world, confirm, "NoBackBtn", "Match_No", {1.0f, 0.0f}, {-30.0f, 30.0f});
    // Closed only after its contents are in place; ShowLeaveConfirmation opens and closes it
    // through leaveConfirmation.
    confirm.gameObject().SetActive(false);
    w.leaveConfirmation = &confirm.gameObject();
    back.onClick.AddListener([self] {
        if (GhostModeWindow* win = self.Get()) win->ShowLeaveConfirmation(true);
    });
    no.onClick.AddListener([self] {
        if (GhostModeWindow* win = self.Get()) win->ShowLeaveConfirmation(false);
    });
    // Confirming leads to the same OnBackHome as the back buttons of the died, result and
    // disconnect windows.
    OnClick(yes, self, &GhostModeWindow::OnBackHome);
}

// The corner map (map 0): it turns with the player, who stands at its centre facing up, and shows
// what the match puts on it (teammates, a ghost that shows itself or rings a wind chime, the key at
// daybreak). Below the prop panel, clear of the buttons.
void BuildMap(Engine::World& world, RectTransform& game) {
    // The prop panel starts 80 below the top and is 140 high, so it ends at 220; the map starts at
    // 228, which leaves a gap of 8.
    RectTransform& rt = Node(world, game, "MiniMap", {1.0f, 1.0f}, {-20.0f, -228.0f}, {170.0f, 170.0f});
    auto& map = rt.gameObject().AddComponent<Engine::MiniMap>();
    map.SetColor(kMapColor);
    map.SetRaycastTarget(false);
    map.worldRadius = MatchWindowLayout::MapWorldRadius;
    map.rotateWithTarget = true;
    // The player's own marker is a fixed child at the centre, not a mark the map has to move. Its
    // sprite is made directly and needs no registered path.
    Picture(Node(world, rt, "Self", {0.5f, 0.5f}, {}, {22.0f, 22.0f}), Color{}, false)
        .SetSprite(std::make_shared<Engine::Sprite>(MapMarks::Self));
}

void BuildEffects(Engine::World& world, RectTransform& root, GhostModeWindow& w) {
    // Starts in the window's own nomalColor, so the window component must exist before this runs.
    w.beAttackImage = &Picture(FullScreen(world, root, "BeAttack"), w.nomalColor, false);
    // White with zero alpha: present over the whole screen but invisible until its alpha is
    // raised.
    w.WhiteMask = &Picture(FullScreen(world, root, "WhiteMask"), Color{1.0f, 1.0f, 1.0f, 0.0f}, false);
    const char* marks[] = {"GhostAttack1", "GhostAttack2"};
    // The two arrays run in parallel: the object marks[i] goes into the field that fields[i]
    // points to, so a new mark needs an entry in both and a higher loop bound.
    Engine::Ref<Engine::Image>* fields[] = {&w.ghost_attack_1, &w.ghost_attack_2};
    for (int i = 0; i < 2; ++i) {
        RectTransform& mark = FullScreen(world, root, marks[i]);
        *fields[i] = &Picture(mark, Color{0.6f, 0.0f, 0.0f, 0.0f}, false);
        // Unlike the two pictures above, these are switched off as well as transparent, so showing
        // one takes both activating it and raising its alpha.
        mark.gameObject().SetActive(false);
    }
}

void BuildEnd(Engine::World& world, RectTransform& root, GhostModeWindow& w) {
    const Engine::Ref<GhostModeWindow> self(w);
    // Modal fills this pointer before it is used below.
    Engine::Button* diedBack = nullptr;
    w.diedWindow = &Modal(world, root, "DiedWindow", "Match_Died", "DiedBackBtn", diedBack);
    OnClick(*diedBack, self, &GhostModeWindow::OnBackHome);
    // The offer to watch is a child of the died window and shows only with it. In the window's
    // height of 320 it spans 125 to 195 from the bottom, between the back button, which ends at
    // 94, and the message, which starts at 210.
    RectTransform& offer = Node(world, RectTransform::Of(w.diedWindow->gameObject()), "ObserveNode", {0.5f, 0.5f},
                                {}, {240.0f, 70.0f});
    // The node and the button inside it are stored separately, so the window can switch either
    // one.
    w.observeNode = &offer.gameObject();
    Engine::Button& observe = PlainButton(world, offer, "ObserveBtn", "Match_Spectate", {0.5f, 0.5f}, {});
    OnClick(observe, self, &GhostModeWindow::OnObserveBtnClick);
    w.observeBtn = &observe.gameObject();

    // Present but transparent and out of the way of presses until a result shows it.
    RectTransform& result = FullScreen(world, root, "ResultNode");
    Picture(result, kPanel, true);
    w.resultNode = &result.gameObject();
    w.resultNodeAnimator = &result.gameObject().AddComponent<Engine::CanvasGroup>();
    w.resultNodeAnimator->SetAlpha(0.0f);
    w.resultNodeAnimator->SetInteractable(false);
    // The result's picture fills the screen and takes presses; without this it would block every
    // control under it during the match, even while invisible.
    w.resultNodeAnimator->SetBlocksRaycasts(false);
    RectTransform& win = Node(world, result, "WinNode", {0.5f, 0.5f}, {0.0f, 80.0f}, {600.0f, 120.0f});
    Caption(win, "Match_Victory", 72);
    w.winNode = &win.gameObject();
    // Victory and defeat share one place and both are active here, hidden only by the group's
    // alpha. Whoever shows the result has to leave just one of them on, or the two captions
    // overlap.
    RectTransform& fail = Node(world, result, "FailNode", {0.5f, 0.5f}, {0.0f, 80.0f}, {600.0f, 120.0f});
    Caption(fail, "Match_Defeat", 72);
    w.failNode = &fail.gameObject();
    Engine::Button& quit = PlainButton(world, result, "ResultQuitBtn", "Match_Back", {0.5f, 0.5f}, {0.0f, -100.0f});
    OnClick(quit, self, &GhostModeWindow::OnBackHome);

    Engine::Button* disconnectBack = nullptr;
    w.disconnectWindow =
        &Modal(world, root, "DisconnectWindow", "Match_ConnectionLost", "DisconnectBackBtn", disconnectBack);
    OnClick(*disconnectBack, self, &GhostModeWindow::OnBackHome);
}

// The screen flag and the result button, drawn only while the debug buttons are on.
void BuildScreenAids(RectTransform& root) {
    root.gameObject().AddComponent<IphoneXUIAdapt>().isNeedAdapt = true;
    root.gameObject().AddComponent<UITester>();
}

}  // namespace

GhostModeWindow& MatchWindowLayout::Create(Engine::World& world) {
    // Must come first: the controls load their pictures by path while they are being built.
    RegisterSprites(world);
    Engine::Canvas& canvas = Engine::Canvas::Create(world, "GhostModeWindow");
    canvas.SetReferenceResolution(MatchWindowLayout::Reference, MatchWindowLayout::ReferenceMatch);
    canvas.SetSortingOrder(SortingOrder);
    // Added before its parts because the Build functions write straight into its fields, and
    // BuildEffects also reads a colour from it.
    auto& window = canvas.gameObject().AddComponent<GhostModeWindow>();
    RectTransform& root = canvas.rectTransform();
    RectTransform& game = FullScreen(world, root, "Game");
    window.gameNode = &game.gameObject();
    BuildStatus(world, game, window);
    BuildControls(world, game, window);
    BuildMap(world, game);
    BuildEffects(world, root, window);
    BuildEnd(world, root, window);
    BuildScreenAids(root);
    return window;
}

void MatchWindowLayout::RegisterSprites(Engine::World& world) {
    const auto add = [&world](const std::string& path, const std::string& file) {
        // Paths already present are kept, so creating the window again in the same world does not
        // add them twice.
        if (!world.resources().Contains(path)) world.resources().Add(path, std::make_shared<Engine::Sprite>(file));
    };
    // Each prop has two pictures, one under the item prefix and one under the use prefix: Key
    // gives "ui/item_Key.png" and "ui/logo_Key.png". A new kind needs a name in
    // MatchTexts::PropName as well, since an empty one would leave only the bare prefix as its
    // path.
    for (PropType kind : {PropType::Cross, PropType::Candle, PropType::Camera, PropType::Key}) {
        const std::string name = MatchTexts::PropName(kind);
        add(GhostModeWindow::ItemPicturePrefix + name, "ui/item_" + name + ".png");
        add(GhostModeWindow::UsePicturePrefix + name, "ui/logo_" + name + ".png");
    }
    add(GhostModeWindow::GhostAttackPicture, "ui/logo_ghost_attack.png");
    // These paths are the constants passed to Control, so a picture added there must also be
    // registered here.
    add(kHumanAttackPicture, "ui/logo_attack.png");
    add(kJumpPicture, "ui/logo_jump.png");
    add(kPickUpPicture, "ui/logo_pickup.png");
    add(kDropPicture, "ui/logo_drop.png");
    add(kDoorPicture, "ui/logo_door.png");
    add(kMonitorPicture, "ui/logo_monitor.png");
}
