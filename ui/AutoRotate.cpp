/*
 * Turns an object by RotateSpeed times the frame time, so frame rate doesn't change its speed.
 */
#include "ui/AutoRotate.h"

#include "platform/core/World.h"

void AutoRotate::Awake() {
    transform().SetEulerAngles({0.0f, world().cosmeticRandom().Range(-180.0f, 180.0f), 0.0f});
}

void AutoRotate::Update() { transform().Rotate({0.0f, RotateSpeed * world().time().deltaTime, 0.0f}); }
