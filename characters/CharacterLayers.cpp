/*
 * Changes an object's layer by name, using the physics of the object's own world.
 */
#include "characters/CharacterLayers.h"

#include <string>

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace Qor::Character {

void CharacterLayers::Move(Engine::GameObject& object, std::string_view layerName) {
    const int layer = object.world().Local<Engine::PhysicsWorld>().LayerFromName(layerName);
    // A negative index means an unknown name, which must not reach SetLayer.
    if (layer < 0) {
        object.world().log().Warning("no layer named '" + std::string(layerName) + "'");
        return;
    }
    object.SetLayer(layer);
}

}  // namespace Qor::Character
