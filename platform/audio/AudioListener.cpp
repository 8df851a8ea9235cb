/*
 * Registers a listener with the audio system of its own world, while the static volume calls go to
 * the system of the current world.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace Engine {

AudioListener::AudioListener(GameObject& owner) : Component(owner) {
    world().Local<AudioSystem>().Register(*this);
}

float AudioListener::volume() { return World::Current().Local<AudioSystem>().masterVolume(); }

void AudioListener::SetVolume(float volume) { World::Current().Local<AudioSystem>().SetMasterVolume(volume); }

}  // namespace Engine
