/*
 * Turns a character into a ghost and carries its attacks, visibility and blindness. Setup serves
 * the owner and the copies: both get the new model, the owner also its match settings and view.
 * Visibility travels as a call: TransformState sends it, and StatusProcessor passes it to
 * ShowToHumans, stores it in isVisable and restarts the owner's VisiableTimer, whose end sends the
 * hiding call. CheckDamage asks for damage, and the victim's client decides about it. Timer
 * callbacks hold a Ref and look the ghost up again, since the character can be gone by then.
 */
#include "characters/GhostSoul.h"

#include "characters/Character.h"
#include "characters/CharacterAudio.h"
#include "characters/CharacterCalls.h"
#include "characters/CharacterLayers.h"
#include "characters/CharacterMatch.h"
#include "characters/SkinTransparentControl.h"
#include "foundation/ClockTimer.h"
#include "foundation/EventCenter.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/kits/camerafx/GhostViewFilter.h"
#include "platform/kits/camerafx/NightVisionFilter.h"
#include "platform/net/NetworkView.h"
#include "platform/render/Camera.h"

namespace Qor::Character {

using Quorvel::Client::Game::Common::EGameEvent;
using Quorvel::Client::Game::Common::EventCenter;

GhostSoul* GhostSoul::Of(const Character* c) { return c ? dynamic_cast<GhostSoul*>(c->Soul.get()) : nullptr; }

void GhostSoul::Setup() {
    if (!character) return;
    Character& c = *character;
    const bool mine = c.IsMine();
    if (mine) {
        const Engine::Ref<Character> self(c);
        VisiableTimer =
            &ClockTimer::GetTimer(c.transform(), "VisiableLocker", VisibleTime, false, nullptr, [self] {
                // The hiding call restarts this timer too when it comes back to the owner. The
                // test stops that from repeating: at the second expiry isVisable is false and
                // nothing is sent.
                if (GhostSoul* ghost = Of(self.Get()); ghost && ghost->isVisable)
                    ghost->TransformState(false, -1.0f);
            });
    }
    if (!mine) PlaceInLocalView();
    // Kept on the character, not on this role object, so a new GhostSoul for the same character
    // neither swaps the model nor adds a second night vision filter. The timer and the placement
    // above do run again.
    if (c.hasGhostSetup) return;
    c.hasGhostSetup = true;
    if (mine) SetUpOwner();
    c.world().log().Info("GhostSetup");
    SwapModel();
    // Invisible from the start, also where the owner's first visibility call never arrives.
    ShowToHumans(isVisable);
    if (mine) SetUpOwnerView();
    StartPresenceSound();
}

void GhostSoul::SetUpOwner() {
    Character& c = *character;
    CharacterMatch* manager = CharacterMatch::Find();
    if (manager) {
        manager->LockAttackTimer(LockTimeAtStart);
        manager->TeamMates = manager->ghosts();
    }
    for (const auto& fist : fists)
        if (fist) fist->SetFistActive(false);
    if (manager) manager->IsGhost = true;
    EventCenter::Broadcast(EGameEvent::eGameEvent_SetGhost);
    if (!c.Audios || !c.Audios->audioSource) return;
    auto mixer = c.world().resources().Load<Engine::AudioMixer>("Sounds/InGameMixer");
    if (!mixer) return;
    auto groups = mixer->FindMatchingGroups("GhostSound");
    if (!groups.empty()) c.Audios->audioSource->SetOutputAudioMixerGroup(groups.front());
}

void GhostSoul::SwapModel() {
    Character& c = *character;
    Engine::Animator* oldAnimator = c.animator();
    // Read before the old model goes: the new one takes its place under the same parent, or under
    // ModelRoot when that gives none.
    Engine::Transform* parent = oldAnimator ? oldAnimator->transform().parent() : nullptr;
    if (!parent && c.ModelRoot) parent = &c.ModelRoot->transform();
    Engine::GameObject* model = c.world().Instantiate("Prefabs/Ghost_Model");
    if (model && parent) {
        model->transform().SetParent(parent, false);
        model->transform().SetLocalPosition(Engine::Vector3(0.0f));
        model->transform().SetLocalRotation(Engine::kIdentityRotation);
    }
    CharacterLayers::Move(c.gameObject(), "Ghost");
    if (c.Audios) c.Audios->footStepClips.clear();
    if (oldAnimator) {
        Engine::GameObject& old = oldAnimator->gameObject();
        // Switched off before Destroy, so the old model does not show beside the new one should
        // its removal come later.
        old.SetActive(false);
        c.world().Destroy(old);
    }
    // Null when the prefab could not be created; the owner's view then goes without a model
    // camera.
    c.SetAnimator(model ? model->GetComponentInChildren<Engine::Animator>(true) : nullptr);
}

void GhostSoul::SetUpOwnerView() {
    Character& c = *character;
    if (c.characterCamera) {
        auto& filter = c.characterCamera->gameObject().AddComponent<Engine::NightVisionFilter>();
        filter.SetFade(0.028f);
    }
    // Runs after SwapModel, so the hands end on the GhostHand layer and not on Ghost.
    for (auto* part : c.gameObject().GetComponentsInChildren<SkinTransparentControl>()) {
        if (part->gameObject().CompareTag("GhostHand"))
            CharacterLayers::Move(part->gameObject(), "GhostHand");
        else
            part->gameObject().SetActive(false);
    }
    if (Engine::Animator* model = c.animator())
        if (auto* camera = model->gameObject().GetComponentInChildren<Engine::Camera>(true))
            camera->gameObject().SetActive(true);
    TransformState(false, -1.0f);
    // A ghost player sees no name plates and no humans on the minimap.
    for (Character* other : Character::Characters()) {
        if (other->Hud) other->Hud->SetActive(false);
        other->HideHumanMapItem();
    }
}

void GhostSoul::ShowToHumans(bool visible) {
    const Character* local = Character::Local();
    if (!character || !local || !local->IsHuman()) return;
    // Inactive parts are included, because a NeedHide part switched off earlier must be found to
    // be switched on again.
    for (auto* part : character->gameObject().GetComponentsInChildren<SkinTransparentControl>(true)) {
        if (part->NeedHide)
            part->gameObject().SetActive(visible);
        else
            part->TransformVisiable(visible ? 1.0f : 0.0f);
    }
    if (visible)
        character->ShowGhostMapItem(false);
    else
        character->HideGhostMapItem();
}

void GhostSoul::StartPresenceSound() {
    const Character* local = Character::Local();
    if (!local || !local->IsHuman() || !character->ModelRoot) return;
    auto* source = character->ModelRoot->GetComponentInChildren<Engine::AudioSource>();
    if (source && !source->isPlaying()) source->Play();  // a playing presence sound is not restarted
}

void GhostSoul::CheckDamage(Character& cha) {
    if (!cha.IsHuman() || cha.IsDead() || !cha.networkView) return;
    // Sent before the damage and without waiting for a verdict, so a blow that the victim's client
    // refuses still reveals the ghost.
    TransformState(true, -1.0f);
    cha.networkView->Send(CharacterCalls::DealtDamage, Net::RpcTarget::All, HitDamage, true);
}

void GhostSoul::TransformState(bool visible, float TrueTimer) {
    // isVisable does not change here but when the call arrives, on the sender as on the others.
    if (character && character->networkView)
        character->networkView->Send(CharacterCalls::Transparent, Net::RpcTarget::All, visible, TrueTimer);
}

void GhostSoul::SetHumansShown(bool shown) {
    for (Character* other : Character::Characters())
        if (other->IsHuman() && other->ModelRoot) other->ModelRoot->SetActive(shown);
}

void GhostSoul::BeBlind() {
    if (!character) return;
    const Engine::Ref<Character> self(*character);
    auto cameraOf = [self]() -> Engine::Camera* { return self ? self->characterCamera.Get() : nullptr; };
    ClockTimer& blind = ClockTimer::GetTimer(
        character->transform(), "BlindTime", BlindTime, false,
        [cameraOf] {
            SetHumansShown(false);
            Engine::Camera* camera = cameraOf();
            // A second candle during the blindness finds the filter in place and adds no other.
            if (!camera || camera->GetComponent<Engine::GhostViewFilter>()) return;
            auto& filter = camera->gameObject().AddComponent<Engine::GhostViewFilter>();
            filter.SetVisualize(true);
            filter.SetFixedDistance(1.0f);
        },
        [cameraOf] {
            // Comes before the camera test, so the humans return even if the camera is gone.
            SetHumansShown(true);
            Engine::Camera* camera = cameraOf();
            if (auto* filter = camera ? camera->GetComponent<Engine::GhostViewFilter>() : nullptr)
                camera->world().DestroyImmediate(*filter);
        });
    // A negative time means the timer's own length, so a further candle starts the 5 s anew.
    blind.ResetTimer(-1.0f);
}

}  // namespace Qor::Character
