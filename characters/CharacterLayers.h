// Moves character objects between the named layers ("Player", "PlayerIgnore", "Ghost", "PlayerHand",
// "GhostHand"); the scene names the layers of its world's physics.
#pragma once

#include <string_view>

namespace Engine {
class GameObject;
}

namespace Qor::Character {

struct CharacterLayers {
    // Puts the object on the named layer of its world; an unknown name changes nothing and logs.
    static void Move(Engine::GameObject& object, std::string_view layerName);
};

}  // namespace Qor::Character
