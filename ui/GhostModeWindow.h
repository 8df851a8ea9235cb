// The match window: the screen over the game world for the whole match. It only shows what the match
// publishes and passes the player's presses on to the local character and the match controller.
//   status      every frame: the wait notice, the start countdown, the player or survivor count,
//               the night clock and the teammates' life bars
//   notices     the banner and objective of each night sub-phase; the hit flash, the white flash
//               and the marks of a blow a cross absorbed
//   prop panel  the held prop's picture, description and uses or seconds left, and the action
//               buttons (pick-up, use, drop, door, monitor, jump, attack), shown when they apply
//   the end     the death window with its spectate offer, the result panel, the connection-lost
//               notice, the leave confirmation and the way back to "Main"; the virtual button
//               "Leave" (Escape) opens and closes the confirmation while no end window covers it
// Its widgets are built by MatchWindowLayout, which fills the fields below. What it shows is also
// written to the world's WindowNoticeLog, which the headless timeline reads.
//
// Sections of the source: life and events; status; notices and effects; prop panel and buttons;
// death, results and leaving.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "characters/CharacterConsole.h"
#include "characters/CharacterWindow.h"
#include "characters/ComponentLink.h"
#include "foundation/PropType.h"
#include "match/MatchWindow.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "world/ConsoleWindow.h"

namespace Engine {
class CanvasGroup;
class Image;
class ModalWindow;
class Text;
class TouchButton;
class TouchJoystick;
}  // namespace Engine

class TeamInfoUIItem;

class GhostModeWindow final : public Engine::Component,
                              public MatchWindow,
                              public Qor::Character::CharacterWindow,
                              public ConsoleWindow {
public:
    static constexpr float DeathWindowDelay = 1.5f;
    static constexpr float ResultDelay = 1.5f;
    static constexpr const char* WaitDiedOperation = "OnWaitDied";
    static constexpr const char* ShowResultOperation = "ShowResult";
    static constexpr const char* MenuScene = "Main";
    static constexpr const char* LeaveButton = "Leave";
    static constexpr const char* GhostAttackPicture = "UITexture/Common/Logo_GhostAttack";
    static constexpr const char* ItemPicturePrefix = "UITexture/Common/Item_";
    static constexpr const char* UsePicturePrefix = "UITexture/Common/Logo_";

    explicit GhostModeWindow(Engine::GameObject& owner) : Component(owner) {}

    // The window of the current world, or null.
    static GhostModeWindow* mInstance();

    // ---- status and notices
    void OnZuzidUrozChange(ZuzidUrozState state) override;
    void ShowDayTimeTips();
    void OnBeAttack() override;
    void WhitwMask(std::function<void()> action) override;
    void GetGhostAttack() override;

    // ---- prop panel and buttons
    void UpdatePropUI(PropType kind);
    void UpdatePropDurable();
    void UpdatePickBtnUI(bool show);
    void UpdateDoorBtnUI(bool show);
    void UpdateMonitorBtnUI(bool show);
    void SetGhost();
    void OnAttackPressed();
    void OnUseProp();
    void OnDropProp();
    void OnPickUpProp();
    void OnUseDoor();
    void OnUseMonitor() override;
    void OnJumpUp();
    bool isWatching() const override { return watching_; }

    // ---- death, results and leaving
    void OnPlayerDied() override;
    void OnWaitDied();
    // The first result of the match is final: a later one neither reopens the panel nor counts.
    void ShowResult(bool isWin) override;
    void ShowResult();
    void OnShowUIDisconnect() override;
    void OnObserveBtnClick();
    // Spectating: the view moves on to the next living teammate.
    void OnChangeObBtnClick();
    void ShowLeaveConfirmation(bool shown);
    void OnBackHome();
    bool diedWindowIsShow() const { return diedWindowIsShow_; }

    // The full-screen advertisement shown on the way back to the menu: the advertising
    // controller's interstitial, when it has one loaded; empty shows nothing. A failure in it is
    // logged and the player leaves all the same.
    std::function<void()> showInterstitial = ShowControllersInterstitial;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // ---- widgets, set by the layout
    Engine::Ref<Engine::GameObject> gameNode;
    // status
    Engine::Ref<Engine::GameObject> waitRoomTips;
    Engine::Ref<Engine::Text> countDownTime;
    Engine::Ref<Engine::Text> survivorNum;
    Engine::Ref<Engine::GameObject> leftTimeNode;
    Engine::Ref<Engine::Text> leftTime;
    Engine::Ref<Engine::Text> timeTips;
    Engine::Ref<Engine::Text> dayTimeTips;
    Engine::Ref<Engine::CanvasGroup> dayTimeTipsGp;
    std::vector<Engine::Ref<TeamInfoUIItem>> teamInfoUIItems;
    int teamItemIndex = 0;
    // effects
    Engine::Ref<Engine::Image> beAttackImage;
    Engine::Color attackColor{1.0f, 0.0f, 0.0f, 0.45f};
    Engine::Color nomalColor{1.0f, 0.0f, 0.0f, 0.0f};
    Engine::Ref<Engine::Image> WhiteMask;
    Engine::Ref<Engine::Image> ghost_attack_1;
    Engine::Ref<Engine::Image> ghost_attack_2;
    // prop panel and buttons
    Engine::Ref<Engine::GameObject> hudNode;
    Engine::Ref<Engine::TouchButton> attackBtn;
    Engine::Ref<Engine::TouchButton> usePropBtn;
    Engine::Ref<Engine::Image> usePropBtnImage;
    Engine::Ref<Engine::TouchButton> dropPropBtn;
    Engine::Ref<Engine::TouchButton> pickUpBtn;
    Engine::Ref<Engine::TouchButton> doorBtn;
    Engine::Ref<Engine::TouchButton> monitorBtn;
    Engine::Ref<Engine::Image> havePropImage;
    Engine::Ref<Engine::Text> propDurable;
    Engine::Ref<Engine::Text> propDetailText;
    Engine::Ref<Engine::CanvasGroup> propDetailGroup;
    // death, results and leaving
    Engine::Ref<Engine::ModalWindow> diedWindow;
    Engine::Ref<Engine::GameObject> observeNode;
    Engine::Ref<Engine::GameObject> changeObBtn;
    Engine::Ref<Engine::TouchJoystick> tCJoystick;
    Engine::Ref<Engine::GameObject> resultNode;
    Engine::Ref<Engine::CanvasGroup> resultNodeAnimator;
    Engine::Ref<Engine::GameObject> winNode;
    Engine::Ref<Engine::GameObject> failNode;
    Engine::Ref<Engine::GameObject> observeBtn;
    Engine::Ref<Engine::ModalWindow> disconnectWindow;
    Engine::Ref<Engine::GameObject> leaveConfirmation;

private:
    static void ShowControllersInterstitial();
    void Subscribe(bool add);
    void RedrawStatus();
    void RedrawTeam();
    void ShowClock(int elapsed);
    // The leave key: the confirmation opens or closes unless the death window, the result panel or
    // the lost-connection notice (each with its own back button) is up.
    void ReadLeaveKey();
    void Note(const char* kind, std::string text);
    void FadeImage(Engine::Image& image, float alpha, float duration, std::function<void()> then = {});
    // Ends a watch: control (unless a result came) and the character's own camera come back.
    void EndWatch();
    void StartWatch();
    // Runs one step of leaving; a failure is logged and leaving goes on.
    void LeaveGuarded(const char* what, const std::function<void()>& step);

    bool watching_ = false;
    bool diedWindowIsShow_ = false;
    bool gameIsWin_ = false;
    bool resultAccepted_ = false;  // the match's one result arrived
    Qor::Character::ComponentLink<Qor::Character::CharacterConsole> watchedConsole_;
    int clockMinute_ = -1;  // the minute of the clock last noted; -1 before the round
    std::optional<int> clockElapsed_;  // the elapsed second the clock shows
};
