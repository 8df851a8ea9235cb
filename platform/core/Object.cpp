/*
 * Each object registers with its world before its derived parts are built.
 */
#include "platform/core/Object.h"

#include "platform/core/World.h"

namespace Engine {

Object::Object(World& world) : world_(&world) { world.Register(*this); }

}  // namespace Engine
