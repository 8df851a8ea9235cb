// The clock of one world. Times are single-precision seconds accumulated from frame durations.
#pragma once

namespace Engine {

struct Time {
    float deltaTime = 0.0f;          // this frame's step times timeScale
    float unscaledDeltaTime = 0.0f;  // this frame's step as given to World::Step
    float time = 0.0f;               // sum of deltaTime
    float unscaledTime = 0.0f;
    float timeScale = 1.0f;
    int frameCount = 0;
};

}  // namespace Engine
