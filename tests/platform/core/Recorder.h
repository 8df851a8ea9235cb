// A component that writes every lifecycle call it gets into a shared list, to check call order;
// the log capture the core tests read.
#pragma once

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "tests/support/common/LogCapture.h"

namespace Engine::Testing {

using Calls = std::vector<std::string>;

class Recorder : public Component {
public:
    Recorder(GameObject& owner, Calls& calls, std::string id = "r") : Component(owner), calls_(&calls), id_(std::move(id)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

private:
    void Note(const char* what) { calls_->push_back(id_ + "." + what); }
    Calls* calls_;
    std::string id_;
};

}  // namespace Engine::Testing
