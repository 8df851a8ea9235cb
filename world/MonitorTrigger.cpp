/*
 * Runs a console for the local player: the trigger callbacks put it in the character's slot, the
 * slot's requests open and step cameras, and ShowGhost stages a scare. A scare starts when a view
 * opens on a ghost or when the manager reports one arriving; the end of the tween leads to
 * EndScare, which ends the watch and makes the watcher faint. HasGhost marks both the running
 * scare and the rest after it, until Update releases it. Start has to accept the camera number
 * first, since an inert console opens no view and stages no scare.
 */
#include "world/MonitorTrigger.h"

#include "characters/Character.h"
#include "characters/StatusProcessor.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraScreen.h"
#include "platform/tween/TweenManager.h"
#include "world/ConsoleWindow.h"
#include "world/MonitorManager.h"

using Qor::Character::Character;

void MonitorTrigger::Start() {
    const MonitorManager* manager = MonitorManager::Instance();
    if (!manager || !manager->IsCameraNumber(monitorIndex)) {
        world().log().Error("surveillance: console '" + gameObject().name() + "' names camera " +
                            std::to_string(monitorIndex) + ", which the level does not have");
        return;
    }
    inert_ = false;
    ShowOnScreen();
}

void MonitorTrigger::ShowOnScreen() {
    Engine::CameraScreen* screen = gameObject().GetComponentInChildren<Engine::CameraScreen>(true);
    // Callers must have made sure that a manager exists, as Start and ChangeCamera do.
    const Engine::GameObject* camera = MonitorManager::Instance()->Camera(monitorIndex);
    if (screen && camera) screen->camera = camera->GetComponent<Engine::Camera>();
}

ConsoleWindow* MonitorTrigger::Window() const { return world().FindObjectOfType<ConsoleWindow>(true); }

bool MonitorTrigger::Watching() const {
    const Character* local = Character::Local();
    const ConsoleWindow* window = Window();
    // Both tests are needed: the window tells that the player watches, and the slot tells at which
    // console.
    return local && InSlotOf(*local) && window && window->isWatching();
}

void MonitorTrigger::UseCamera() {
    MonitorManager* manager = MonitorManager::Instance();
    if (inert_ || !manager) return;
    manager->OpenCamera(monitorIndex);
    // A ghost already inside the area causes no new arrival, so opening the view looks for one
    // itself.
    ShowGhost();
}

void MonitorTrigger::ChangeCamera() {
    const MonitorManager* manager = MonitorManager::Instance();
    if (inert_ || !manager) return;
    // With 4 cameras, 3 % 4 + 1 gives 4 and 4 % 4 + 1 gives 1. Start accepts a console only if its
    // number lies in 1..MonitorCount, which takes at least one camera, so the divisor is not zero.
    monitorIndex = monitorIndex % manager->MonitorCount() + 1;
    ShowOnScreen();
    UseCamera();
}

void MonitorTrigger::CloseCamera() {
    if (MonitorManager* manager = MonitorManager::Instance()) manager->CloseCamera();
}

void MonitorTrigger::ShowGhost() {
    MonitorManager* manager = MonitorManager::Instance();
    const Character* local = Character::Local();
    if (inert_ || !manager || !local || !local->IsHuman() || HasGhost || manager->GhostCount(monitorIndex) <= 0)
        return;
    Engine::GameObject* camera = manager->Camera(monitorIndex);
    if (!camera) return;
    // The rest is timed from here, so a draw of 12 leaves about 11 s of quiet after the 1 s scare.
    ghostShowCd = 0.0f;
    nextShowWait = world().rulesRandom().Range(MinRest, MaxRest);
    if (auto clip = world().resources().Load<Engine::AudioClip>(ScareSound))
        Engine::AudioSource::PlayClipAtPoint(clip, camera->transform().position());
    // Set before the fake ghost is created: if that fails, the sound has still played and the rest
    // still applies, but EndScare is not reached and nobody faints.
    HasGhost = true;
    ++scares_;
    Engine::GameObject* fake = world().Instantiate(FakeGhost);
    if (!fake) return;
    // Placed beside the camera under the same parent, so the slide to local x = -1 is measured in
    // the parent's space.
    fake->transform().SetParent(camera->transform().parent(), false);
    // The console or the fake ghost may be gone when the tween completes, so the callback holds
    // references it can test. Without the console it still removes the fake ghost.
    const Engine::Ref<Engine::GameObject> copy(fake);
    const Engine::Ref<MonitorTrigger> self(this);
    world().Local<Engine::TweenManager>().MoveLocalX(fake->transform(), -1.0f,
                                                     {.duration = ScareTime, .onComplete = [self, copy] {
                                                          if (self) self->EndScare(copy);
                                                          else if (copy) copy->world().Destroy(*copy);
                                                      }});
}

void MonitorTrigger::EndScare(Engine::Ref<Engine::GameObject> fake) {
    const MonitorManager* manager = MonitorManager::Instance();
    // A watcher who closed the view during the scare does not faint; stepping to another camera
    // keeps isOpenMonitor true and does not prevent it.
    if (manager && manager->isOpenMonitor) {
        if (ConsoleWindow* window = Window(); window && window->isWatching()) window->OnUseMonitor();
        if (Character* local = Character::Local(); local && local->statusProcessor)
            local->statusProcessor->FaintForSomeTime();
    }
    if (fake) world().Destroy(*fake);
}

void MonitorTrigger::Update() {
    if (HasGhost) {
        ghostShowCd += world().time().deltaTime;
        if (ghostShowCd >= nextShowWait) HasGhost = false;
    }
    Character* local = Character::LocalIfAnyHolds([this](const Character& c) { return InSlotOf(c); });
    if (!local || !local->IsDead() || !InSlotOf(*local)) return;
    // The watch has to end before the slot is cleared: Watching needs this console in the slot and
    // would be false afterwards, leaving the view open. Watching has also just shown that Window()
    // is not null.
    if (Watching()) Window()->OnUseMonitor();
    local->ClearMonitorTrigger();
}

void MonitorTrigger::OnTriggerEnter(Engine::Collider& other) {
    Character* character = LocalCharacterOf(other);
    if (!inert_ && character && character->IsHuman() && !character->IsDead()) character->AddMonitorTrigger(*this);
}

void MonitorTrigger::OnTriggerExit(Engine::Collider& other) {
    Character* character = LocalCharacterOf(other);
    // Leaves the slot alone if it holds another console by now.
    if (character && InSlotOf(*character)) character->ClearMonitorTrigger();
}

Character* MonitorTrigger::LocalCharacterOf(Engine::Collider& other) {
    Character* character = other.gameObject().GetComponent<Character>();
    return character && character->IsMine() ? character : nullptr;
}

bool MonitorTrigger::InSlotOf(const Character& character) const {
    return character.monitorTrigger.component() == this;
}
