// The ears of the world: the front end hears from the first active, enabled listener. The master
// volume of the whole world's sound is reached through here.
#pragma once

#include "platform/core/Component.h"

namespace Engine {

class AudioListener final : public Component {
public:
    explicit AudioListener(GameObject& owner);

    // The master volume of the current world, 0..1 (0 mutes everything, as during an advert).
    static float volume();
    static void SetVolume(float volume);
};

}  // namespace Engine
