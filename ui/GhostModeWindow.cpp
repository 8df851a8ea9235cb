/*
 * Drives the match screen from three sides: Update polls the match state, listeners from Subscribe
 * react to prop and button events, and press handlers call the local character or the match
 * controller. Widget references may be empty, so the helpers at the top skip missing ones. Effects
 * run as tweens whose callbacks look their target up again before touching it. Shared flags join
 * the parts: watching_ redirects the attack button, resultAccepted_ fixes the outcome and
 * withholds movement, and diedWindowIsShow_ blocks the leave key. OnBackHome cancels delayed
 * calls, tears the match down and loads the menu last.
 */
#include "ui/GhostModeWindow.h"

#include <exception>
#include <string>

#include "characters/Character.h"
#include "characters/JoystickInput.h"
#include "characters/StatusProcessor.h"
#include "foundation/EventCenter.h"
#include "foundation/GameMode.h"
#include "foundation/GameState.h"
#include "foundation/GameUtil.h"
#include "match/ZuzidUrozManager.h"
#include "match/ZuzidUrozMode.h"
#include "network/GameManager.h"
#include "platform/core/World.h"
#include "platform/kits/touch/TouchButton.h"
#include "platform/kits/touch/TouchJoystick.h"
#include "platform/kits/touch/VirtualInput.h"
#include "platform/net/NetworkClient.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ModalWindow.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "profile/AdsController.h"
#include "profile/ZLUserDataController.h"
#include "ui/MatchTexts.h"
#include "ui/TeamInfoUIItem.h"
#include "ui/WindowNoticeLog.h"

using Qor::Character::Character;
using Quorvel::Client::Game::Common::Callback;
using Quorvel::Client::Game::Common::EGameEvent;
using Quorvel::Client::Game::Common::EventCenter;

namespace {

constexpr float kBannerFade = 0.5f;
constexpr float kBannerHold = 3.5f;  // the banner starts fading out this long after it appears
constexpr float kDetailFade = 0.5f;
// Counted from the start of the fade-in, like the banner's hold: the detail is fully visible from
// 0.5 s to 5.5 s and has faded out at 6 s.
constexpr float kDetailHold = 5.5f;
constexpr float kHitIn = 0.2f;
constexpr float kHitOut = 0.1f;
constexpr float kWhiteIn = 0.1f;
constexpr float kWhiteOut = 0.2f;
constexpr float kMarkIn = 0.3f;
constexpr float kMarkOut = 0.4f;
constexpr float kMarkAlpha = 0.8f;
constexpr Engine::Color kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Has the same white as kOpaqueWhite with alpha 0, so a tween between the two changes opacity
// without passing through grey.
constexpr Engine::Color kClearWhite{1.0f, 1.0f, 1.0f, 0.0f};

// SetActive is called just on a real change, because the status code asks for the same state frame
// after frame.
void SetShown(const Engine::Ref<Engine::GameObject>& node, bool shown) {
    if (node && node->activeSelf() != shown) node->SetActive(shown);
}

template <class T>
void SetShown(const Engine::Ref<T>& widget, bool shown) {
    if (widget) SetShown(Engine::Ref<Engine::GameObject>(widget->gameObject()), shown);
}

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

// The tween is bound to the group itself, which is what lets KillAll on that group stop a running
// or delayed fade.
Engine::Tween FadeGroup(Engine::CanvasGroup& group, float alpha, Engine::TweenDesc desc) {
    return group.world().Local<Engine::TweenManager>().To(
        Engine::BindProperty(group, &Engine::CanvasGroup::alpha, &Engine::CanvasGroup::SetAlpha), alpha,
        std::move(desc));
}

Engine::Tween TintImage(Engine::Image& image, const Engine::Color& color, Engine::TweenDesc desc) {
    return image.world().Local<Engine::TweenManager>().To(
        Engine::BindProperty(image, &Engine::Image::color, &Engine::Image::SetColor), color, std::move(desc));
}

// Also false while there is no local character; OnZuzidUrozChange then shows the ghost's
// objective.
bool LocalIsHuman() {
    const Character* local = Character::Local();
    return local && local->IsHuman();
}

}  // namespace

GhostModeWindow* GhostModeWindow::mInstance() {
    Engine::World* world = Engine::World::TryCurrent();
    return world ? world->FindObjectOfType<GhostModeWindow>(true) : nullptr;
}

// ---- life and events ---------------------------------------------------------------------------------

void GhostModeWindow::Awake() {
    Subscribe(true);
    // The bottom banner belongs to the match's screen; leaving hides it again for the menu.
    if (AdsController* ads = AdsController::mInstance()) ads->ShowBanner();
}

// Jump is set through a static call and can outlast this window. If the window goes while the
// button is held, OnJumpUp may not come to release it.
void GhostModeWindow::OnDestroy() {
    Subscribe(false);
    Qor::Character::JoystickInput::SetJump(false);
}

// Adding and removing go through one list, so a listener added below is also removed. Leaving one
// behind would let an event call a destroyed window.
void GhostModeWindow::Subscribe(bool add) {
    const auto on = [add](EGameEvent id, const auto& handler) {
        if (add)
            EventCenter::AddListener(id, handler);
        else if (EventCenter::HasEntry(id))  // a cleanup of the table may have dropped it already
            EventCenter::RemoveListener(id, handler);
    };
    on(EGameEvent::eGameEvent_SetGhost, Callback<>(*this, &GhostModeWindow::SetGhost));
    on(EGameEvent::eGameEvent_UpdatePropUI, Callback<PropType>(*this, &GhostModeWindow::UpdatePropUI));
    on(EGameEvent::eGameEvent_UpdatePickBtnUI, Callback<bool>(*this, &GhostModeWindow::UpdatePickBtnUI));
    on(EGameEvent::eGameEvent_UpdateDoorBtnUI, Callback<bool>(*this, &GhostModeWindow::UpdateDoorBtnUI));
    on(EGameEvent::eGameEvent_UpdateMonitorBtnUI, Callback<bool>(*this, &GhostModeWindow::UpdateMonitorBtnUI));
}

void GhostModeWindow::Note(const char* kind, std::string text) { world().Local<WindowNoticeLog>().Add(kind, std::move(text)); }

// ---- status ------------------------------------------------------------------------------------------

void GhostModeWindow::Update() {
    ReadLeaveKey();
    RedrawStatus();
    RedrawTeam();
    UpdatePropDurable();
}

// Runs each frame and sets just what the current phase names; other widgets keep their last state.
// RoundOver, for example, doesn't touch survivorNum, so the final count stays on screen.
void GhostModeWindow::RedrawStatus() {
    using Qor::Game::ZuzidUrozMode;
    const Qor::Game::GameManager* manager = Qor::Game::GameManager::Instance();
    // Without a game manager the count reads as zero players.
    const auto players = [manager] { return MatchTexts::PlayerCount(manager ? manager->GetPlayersCount() : 0); };
    const GameState phase = ZuzidUrozMode::ModeState();
    SetShown(waitRoomTips, phase == GameState::WaitForPersons);
    switch (phase) {
        case GameState::WaitForPersons:
            SetText(countDownTime, "");
            SetShown(leftTimeNode, false);
            SetText(survivorNum, players());
            break;
        case GameState::EnterArenaCountdown:
            SetShown(leftTimeNode, false);
            SetText(survivorNum, players());
            break;
        case GameState::RoundStartCountdown:
            SetText(countDownTime, std::to_string(ZuzidUrozMode::RoundStartCountdown()));
            SetText(survivorNum, players());
            break;
        case GameState::RoundRunning:
            SetText(countDownTime, "");
            SetShown(leftTimeNode, true);
            // The controller may not exist yet although the round runs; the count and clock then
            // keep their previous text.
            if (ZuzidUrozManager* controller = ZuzidUrozManager::Instance()) {
                SetText(survivorNum, MatchTexts::Survivors(controller->GetSurvivorNum()));
                ShowClock(controller->SelfGameRunningTimerInt);
            }
            break;
        case GameState::RoundOver:
            SetText(countDownTime, "");
            SetShown(leftTimeNode, false);
            break;
        case GameState::None: break;
    }
}

void GhostModeWindow::ShowClock(int elapsed) {
    // An unset clockElapsed_ compares unequal to any number, so the first call gets through even
    // at 0 seconds.
    if (elapsed == clockElapsed_) return;  // the same second shows the same text
    clockElapsed_ = elapsed;
    const std::string text = MatchTexts::Clock(elapsed);
    SetText(leftTime, text);
    const int remaining = GameUtil::DaybreakTime - elapsed;
    // Integer division groups the seconds left by minute: 125 gives 2, 60 gives 1 and 59 gives 0.
    // Neither these nor -2 equals the starting -1, so the first reading is noted, and later ones
    // when the minute changes.
    const int minute = remaining > 0 ? remaining / 60 : -2;  // -2: daybreak
    if (minute == clockMinute_) return;
    clockMinute_ = minute;
    Note("clock", text);
}

void GhostModeWindow::RedrawTeam() {
    const ZuzidUrozManager* controller = ZuzidUrozManager::Instance();
    // The rows are left as they stand in these cases: no controller yet, a ghost player, the
    // waiting phase, or a night that hasn't begun.
    if (!controller || controller->IsGhost || Qor::Game::ZuzidUrozMode::ModeState() == GameState::WaitForPersons ||
        Qor::Game::ZuzidUrozMode::GhostState() == ZuzidUrozState::None)
        return;
    // Counts the rows filled so far, not the mates visited, so a mate who left makes no gap: with
    // A, a departed mate and C, rows 0 and 1 show A and C.
    teamItemIndex = 0;
    for (const Engine::Ref<Character>& ref : controller->TeamMates) {
        if (teamItemIndex >= static_cast<int>(teamInfoUIItems.size())) break;
        const Character* mate = ref.Get();
        if (!mate) continue;  // left the room
        TeamInfoUIItem* slot = teamInfoUIItems[static_cast<std::size_t>(teamItemIndex)].Get();
        if (!slot) continue;
        // A mate without a status processor shows zero life.
        const float points = mate->statusProcessor ? static_cast<float>(mate->statusProcessor->IntHP) : 0.0f;
        slot->InitTeamInfo(mate->NickName(), points, mate->characterState());
        ++teamItemIndex;
    }
    // Rows beyond the filled ones are hidden, which removes the row of a mate who has left since
    // the last frame.
    for (std::size_t i = 0; i < teamInfoUIItems.size(); ++i)
        SetShown(teamInfoUIItems[i], static_cast<int>(i) < teamItemIndex);
}

// ---- notices and effects -----------------------------------------------------------------------------

void GhostModeWindow::OnZuzidUrozChange(ZuzidUrozState state) {
    const std::optional<MatchTexts::PhaseNotice> notice = MatchTexts::Notice(state);
    // A state without a notice leaves the banner and objective as they were.
    if (!notice) return;
    if (notice->banner) {
        SetText(dayTimeTips, *notice->banner);
        Note("banner", *notice->banner);
        ShowDayTimeTips();
    }
    const std::string& objective = LocalIsHuman() ? notice->human : notice->ghost;
    SetText(timeTips, objective);
    Note("objective", objective);
}

void GhostModeWindow::ShowDayTimeTips() {
    Engine::CanvasGroup* group = dayTimeTipsGp.Get();
    if (!group) return;
    // A new banner restarts the fade; the old one's fade-out would cut it short.
    world().Local<Engine::TweenManager>().KillAll(*group);
    // Both tweens start their clocks now: alpha rises to 1 by 0.5 s, holds, then falls from 3.5 s
    // to 4 s.
    FadeGroup(*group, 1.0f, {.duration = kBannerFade});
    FadeGroup(*group, 0.0f, {.duration = kBannerFade, .delay = kBannerHold});
}

void GhostModeWindow::OnBeAttack() {
    Engine::Image* image = beAttackImage.Get();
    if (!image) return;
    const Engine::Ref<Engine::Image> ref(image);
    // The resting colour is copied now, so the callback needs neither this window nor its fields.
    // The flash takes 0.2 s in and 0.1 s out.
    const Engine::Color rest = nomalColor;
    TintImage(*image, attackColor, {.duration = kHitIn, .onComplete = [ref, rest] {
                                        if (Engine::Image* i = ref.Get()) TintImage(*i, rest, {.duration = kHitOut});
                                    }});
}

void GhostModeWindow::WhitwMask(std::function<void()> action) {
    Engine::Image* image = WhiteMask.Get();
    if (!image) {
        // The caller's step must still happen when there is no mask to cover it.
        if (action) action();
        return;
    }
    const Engine::Ref<Engine::Image> ref(image);
    TintImage(*image, kOpaqueWhite, {.duration = kWhiteIn, .onComplete = [ref, action = std::move(action)] {
                                         // Runs when the mask has turned fully white, 0.1 s after
                                         // the call, so what the action changes on screen is
                                         // hidden. The image is looked up afterwards because the
                                         // action may have removed it.
                                         if (action) action();
                                         if (Engine::Image* i = ref.Get())
                                             TintImage(*i, kClearWhite, {.duration = kWhiteOut});
                                     }});
}

void GhostModeWindow::FadeImage(Engine::Image& image, float alpha, float duration, std::function<void()> then) {
    // Starts from the image's present colour and changes alpha alone, so a mark keeps its own
    // tint.
    Engine::Color to = image.color();
    to.a = alpha;
    TintImage(image, to, {.duration = duration, .onComplete = std::move(then)});
}

// Two marks overlap in a chain. The first fades in from 0 to 0.3 s and out until 0.7 s; the second
// starts at 0.3 s, peaks at 0.6 s and is clear at 1 s. Both objects stay active afterwards, at
// alpha 0.
void GhostModeWindow::GetGhostAttack() {
    Engine::Image* first = ghost_attack_1.Get();
    if (!first) return;
    first->gameObject().SetActive(true);
    // The callbacks hold a reference they can test instead of `this`, since the window may be
    // destroyed between two steps.
    const Engine::Ref<GhostModeWindow> self(this);
    FadeImage(*first, kMarkAlpha, kMarkIn, [self] {
        GhostModeWindow* w = self.Get();
        if (!w) return;
        if (Engine::Image* one = w->ghost_attack_1.Get()) w->FadeImage(*one, 0.0f, kMarkOut);
        Engine::Image* two = w->ghost_attack_2.Get();
        if (!two) return;
        two->gameObject().SetActive(true);
        w->FadeImage(*two, kMarkAlpha, kMarkIn, [self] {
            GhostModeWindow* again = self.Get();
            if (Engine::Image* t = again ? again->ghost_attack_2.Get() : nullptr) again->FadeImage(*t, 0.0f, kMarkOut);
        });
    });
}

// ---- prop panel and buttons --------------------------------------------------------------------------

void GhostModeWindow::UpdatePropUI(PropType kind) {
    SetText(propDurable, "");
    Engine::CanvasGroup* detail = propDetailGroup.Get();
    // Done for both branches: a delayed fade-out left from the previous prop would otherwise hide
    // the new prop's detail early.
    if (detail) world().Local<Engine::TweenManager>().KillAll(*detail);
    if (kind == PropType::None) {
        if (detail) FadeGroup(*detail, 0.0f, {.duration = kDetailFade});
        SetShown(havePropImage, false);
        if (havePropImage) havePropImage->SetSprite(std::shared_ptr<const Engine::Sprite>());
        SetShown(dropPropBtn, false);
        SetShown(usePropBtn, false);
        return;
    }
    if (detail) {
        FadeGroup(*detail, 1.0f, {.duration = kDetailFade});
        FadeGroup(*detail, 0.0f, {.duration = kDetailFade, .delay = kDetailHold});
    }
    if (const std::optional<std::string> description = MatchTexts::PropDescription(kind))
        SetText(propDetailText, *description);
    // One name serves two pictures: the prefix Item_ gives the held item's picture and Logo_ the
    // use button's.
    const std::string name = MatchTexts::PropName(kind);
    SetShown(havePropImage, true);
    if (havePropImage) havePropImage->SetSprite(ItemPicturePrefix + name);
    if (kind == PropType::Cross) {
        // The status processor uses a held cross by itself when a deadly blow comes.
        SetShown(usePropBtn, false);
    } else {
        SetShown(usePropBtn, true);
        const auto picture = world().resources().Load<Engine::Sprite>(UsePicturePrefix + name);
        if (usePropBtn) {
            // Both states get the same picture, so the button doesn't fall back to the previous
            // prop's picture while pressed.
            usePropBtn->SetNormalSprite(picture);
            usePropBtn->SetPressedSprite(picture);
        }
        if (usePropBtnImage) usePropBtnImage->SetSprite(picture);
    }
    SetShown(dropPropBtn, true);
    // Fills in the text blanked at the top without waiting for the next frame.
    UpdatePropDurable();
}

void GhostModeWindow::UpdatePropDurable() {
    // Finding the local character costs more than a look at whether anyone holds a prop.
    const auto holdsProp = [](const Character& c) { return c.nowPropLogic.component() != nullptr; };
    const Character* local = Character::LocalIfAnyHolds(holdsProp);
    const Qor::Character::CharacterProp* held = local ? local->nowPropLogic.Get() : nullptr;
    // Covers no local character as well as empty hands, so a prop that has just been dropped or
    // used up leaves no number behind.
    if (!held) {
        SetText(propDurable, "");
        return;
    }
    // A candle counts down in seconds: with a limit of 60 and 12 burnt it reads "48s". A camera
    // shows its remaining uses. Other kinds leave the text as UpdatePropUI blanked it.
    if (held->Kind() == PropType::Candle)
        SetText(propDurable, std::to_string(GameUtil::CandleLastTime - held->SecondsBurnt()) + "s");
    else if (held->Kind() == PropType::Camera)
        SetText(propDurable, std::to_string(held->Durable()));
}

void GhostModeWindow::UpdatePickBtnUI(bool show) { SetShown(pickUpBtn, show); }

void GhostModeWindow::UpdateDoorBtnUI(bool show) { SetShown(doorBtn, show); }

void GhostModeWindow::UpdateMonitorBtnUI(bool show) { SetShown(monitorBtn, show); }

// Changes the button's look alone; presses still go through OnAttackPressed.
void GhostModeWindow::SetGhost() {
    if (!attackBtn) return;
    const auto picture = world().resources().Load<Engine::Sprite>(GhostAttackPicture);
    attackBtn->SetNormalSprite(picture);
    attackBtn->SetPressedSprite(picture);
}

void GhostModeWindow::OnAttackPressed() {
    if (!watching_) {
        if (ZuzidUrozManager* controller = ZuzidUrozManager::Instance()) controller->TryAttack();
        return;
    }
    // While watching, attack steps through the cameras of the console the character stands at.
    const Character* local = Character::Local();
    if (Qor::Character::CharacterConsole* console = local ? local->monitorTrigger.Get() : nullptr)
        console->ChangeCamera();
}

void GhostModeWindow::OnUseProp() {
    if (Character* local = Character::Local()) local->UseProp();
    // Shows the new value at once, as using the prop may have changed or ended it.
    UpdatePropDurable();
}

void GhostModeWindow::OnDropProp() {
    if (Character* local = Character::Local()) local->MineDropProp();
}

void GhostModeWindow::OnPickUpProp() {
    if (Character* local = Character::Local()) local->PickProp();
}

void GhostModeWindow::OnUseDoor() {
    if (Character* local = Character::Local()) local->OnUseDoor();
}

void GhostModeWindow::OnUseMonitor() {
    Character* local = Character::Local();
    // Away from a console there is nothing to watch, so a running watch is ended and the button
    // that led here is hidden.
    if (!local || !local->monitorTrigger) {
        EndWatch();
        SetShown(monitorBtn, false);
        return;
    }
    if (watching_)
        EndWatch();
    else
        StartWatch();
    // Read after the switch above, so the controls disappear when a watch starts and return when
    // it ends.
    SetShown(hudNode, !watching_);
}

// Needs a local character standing at a console; OnUseMonitor checks both before calling.
void GhostModeWindow::StartWatch() {
    Character* local = Character::Local();
    watching_ = true;
    // Remembered separately because the character's monitorTrigger may change during the watch,
    // and EndWatch has to close the console that was opened.
    watchedConsole_ = local->monitorTrigger;
    local->ChangeActiveState(false);
    // The character's own camera is switched off for the watch; EndWatch switches it on again.
    if (local->characterCamera) local->characterCamera->gameObject().SetActive(false);
    local->UseMonitor();
}

// Can also be called with no watch running: watchedConsole_ is then empty and no console is
// closed.
void GhostModeWindow::EndWatch() {
    watching_ = false;
    if (Character* local = Character::Local()) {
        // A player with a result has no movement to get back.
        if (!resultAccepted_) local->ChangeActiveState(true);
        if (local->characterCamera) local->characterCamera->gameObject().SetActive(true);
    }
    if (Qor::Character::CharacterConsole* console = watchedConsole_.Get()) console->CloseCamera();
    watchedConsole_.Reset();
}

void GhostModeWindow::OnJumpUp() { Qor::Character::JoystickInput::SetJump(false); }

// ---- death, results and leaving ----------------------------------------------------------------------

void GhostModeWindow::OnPlayerDied() {
    // Scheduled, not shown at once, so OnBackHome can still cancel it within the 1.5 s.
    Invoke(WaitDiedOperation, DeathWindowDelay, [this] { OnWaitDied(); });
}

void GhostModeWindow::OnWaitDied() {
    diedWindowIsShow_ = true;
    if (diedWindow) diedWindow->Open();
    Note("death window", "");
}

void GhostModeWindow::ShowResult(bool isWin) {
    if (resultAccepted_) return;
    // Set now and not when the panel opens, so a second result arriving within the 1.5 s delay is
    // refused, and EndWatch already withholds movement.
    resultAccepted_ = true;
    gameIsWin_ = isWin;
    Invoke(ShowResultOperation, ResultDelay, [this] { ShowResult(); });
}

void GhostModeWindow::ShowResult() {
    // The death window gives way to the result. With a death at 0 s and a result at 1 s, the
    // window opens at 1.5 s and closes at 2.5 s, when the panel appears.
    if (diedWindowIsShow_) {
        diedWindowIsShow_ = false;
        if (diedWindow) diedWindow->Close();
    }
    if (Engine::CanvasGroup* panel = resultNodeAnimator.Get()) {
        // Shown, the panel takes the presses and keeps them from the controls under it.
        panel->SetAlpha(1.0f);
        panel->SetInteractable(true);
        panel->SetBlocksRaycasts(true);
    }
    SetShown(winNode, gameIsWin_);
    SetShown(failNode, !gameIsWin_);
    // The match is counted when its panel appears, so leaving before the delay has run out doesn't
    // count it.
    ZLUserDataController::AddGameFinishCount();
    SetShown(observeBtn, false);
    Note("result", gameIsWin_ ? "win" : "lose");
}

void GhostModeWindow::OnShowUIDisconnect() {
    if (disconnectWindow) disconnectWindow->Open();
    Note("disconnect", "");
}

void GhostModeWindow::OnObserveBtnClick() {
    // Cleared along with closing the window, so the leave key works again while spectating.
    diedWindowIsShow_ = false;
    if (diedWindow) diedWindow->Close();
    // The dead player no longer steers a character, so the movement stick is turned off before the
    // view changes.
    if (tCJoystick) tCJoystick->SetEnabled(false);
    SetShown(changeObBtn, true);
    SetShown(observeNode, false);
    if (ZuzidUrozManager* controller = ZuzidUrozManager::Instance()) controller->TurnToThirdVision();
}

void GhostModeWindow::OnChangeObBtnClick() {
    if (ZuzidUrozManager* controller = ZuzidUrozManager::Instance()) controller->FollowNextPlayer();
}

// Catches whatever the step throws, so the caller goes on to its next step. The second handler
// covers values not derived from std::exception, which have no message to log.
void GhostModeWindow::LeaveGuarded(const char* what, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        world().log().Error(std::string("leaving the match: ") + what + " failed (" + e.what() + "); leaving anyway");
    } catch (...) {
        world().log().Error(std::string("leaving the match: ") + what + " failed; leaving anyway");
    }
}

void GhostModeWindow::ReadLeaveKey() {
    if (!world().Local<Engine::VirtualInput>().GetButtonDown(LeaveButton) || !leaveConfirmation) return;
    // The result panel has no flag of its own here: ShowResult makes it interactable, and that
    // tells whether it is up.
    const bool endWindow = diedWindowIsShow_ || (resultNodeAnimator && resultNodeAnimator->interactable()) ||
                           (disconnectWindow && disconnectWindow->isOpen());
    if (!endWindow) ShowLeaveConfirmation(!leaveConfirmation->activeSelf());
}

void GhostModeWindow::ShowLeaveConfirmation(bool shown) { SetShown(leaveConfirmation, shown); }

// Static, so it can be the default of showInterstitial without being tied to a window.
void GhostModeWindow::ShowControllersInterstitial() {
    if (AdsController* ads = AdsController::mInstance()) ads->ShowInterstitial();
}

void GhostModeWindow::OnBackHome() {
    // Comes first, so a death window or result still waiting for its delay can't fire while the
    // match is torn down.
    CancelInvoke();
    // Guarded apart from the teardown: if the advertisement throws, the room is still left. The
    // banner is hidden before the full-screen one is asked for.
    LeaveGuarded("the advertisement", [this] {
        if (AdsController* ads = AdsController::mInstance()) ads->HideBanner();
        if (showInterstitial) showInterstitial();
    });
    LeaveGuarded("the teardown", [this] {
        // The manager is shut down while the client is still in the room; the room is left after
        // that, and just if the client is in one.
        if (Qor::Game::GameManager* manager = Qor::Game::GameManager::Instance())
            manager->UnInitinalize(Qor::Game::GameMode::Normal);
        Net::NetworkClient& client = world().Local<Net::NetworkClient>();
        if (client.InRoom()) client.LeaveRoom();
    });
    SetShown(resultNode, false);
    SetShown(gameNode, false);
    Note("leave", MenuScene);
    // Last: outside a frame the new scene replaces this window at once.
    world().LoadScene(MenuScene);
}
