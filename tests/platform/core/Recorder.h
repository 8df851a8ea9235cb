// A component that writes every lifecycle call it gets into a shared list, to check call order.
#pragma once

#include <string>
#include <vector>

#include "platform/core/World.h"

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

// Captures the lines of a world's log.
struct LogCapture {
    explicit LogCapture(World& world) {
        world.log().SetEnabled(false);
        world.log().SetObserver([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    bool Contains(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

}  // namespace Engine::Testing
