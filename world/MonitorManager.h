// The level's surveillance cameras, numbered 1..MonitorCount in the order of `monitor`: at most one
// camera object is active, the one whose picture is being watched. All of it is local to the client:
// nothing here is sent over the network.
//
// Each camera's watched area (MonitorGhostTrigger) keeps the ghosts inside it; GhostCount counts
// those still there, so a ghost destroyed, deactivated or gone with its player stops counting at
// once. A ghost entering the area of the camera being watched scares the watcher (MonitorTrigger).
#pragma once

#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class MonitorGhostTrigger;

namespace Engine {
class Camera;
}

class MonitorManager final : public Engine::Component {
public:
    explicit MonitorManager(Engine::GameObject& owner) : Component(owner) {}

    // The current world's manager, or null.
    static MonitorManager* Instance();

    int MonitorCount() const { return static_cast<int>(monitor.size()); }
    bool IsCameraNumber(int cameraNum) const { return cameraNum >= 1 && cameraNum <= MonitorCount(); }
    // The camera object of a number, or null outside 1..MonitorCount.
    Engine::GameObject* Camera(int cameraNum) const;
    // The camera whose picture is being watched, or null while no view is open.
    Engine::Camera* WatchedView() const;

    void OpenCamera(int cameraNum);
    void CloseCamera();
    // A ghost entered or left the area of a camera.
    void OnTriggerGhost(int monitorIndex, bool isEnter);
    // Ghosts inside the area of a camera now.
    int GhostCount(int monitorIndex) const;
    void AddArea(MonitorGhostTrigger& area);

    std::vector<Engine::Ref<Engine::GameObject>> monitor;
    bool isOpenMonitor = false;

    void Awake() override;
    void OnDestroy() override;

private:
    std::multimap<int, Engine::Ref<MonitorGhostTrigger>> areas_;
};
