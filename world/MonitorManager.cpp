/*
 * Switches the level's camera objects and connects the ghost zones with the consoles. Awake makes
 * the component the world's instance and turns the cameras off; after that consoles open views
 * through OpenCamera, while zones register through AddArea and report through OnTriggerGhost. An
 * arrival is passed on to the console in the local character's slot, which decides whether a scare
 * starts.
 */
#include "world/MonitorManager.h"

#include "characters/Character.h"
#include "platform/core/GameObject.h"
#include "platform/core/InstanceSlot.h"
#include "platform/render/Camera.h"
#include "world/MonitorGhostTrigger.h"
#include "world/MonitorTrigger.h"

MonitorManager* MonitorManager::Instance() { return Engine::Slot<MonitorManager>().Get(); }

void MonitorManager::Awake() {
    Engine::Slot<MonitorManager>() = this;
    CloseCamera();
}

void MonitorManager::OnDestroy() {
    // Resets the slot only if it still holds this manager, so a newer one that took the slot
    // stays.
    if (Engine::Slot<MonitorManager>().Get() == this) Engine::Slot<MonitorManager>().Reset();
}

Engine::GameObject* MonitorManager::Camera(int cameraNum) const {
    // Number 1 is index 0. The range is checked first, so 0 or MonitorCount() + 1 gives null and
    // never reaches the vector.
    return IsCameraNumber(cameraNum) ? monitor[static_cast<std::size_t>(cameraNum - 1)].Get() : nullptr;
}

Engine::Camera* MonitorManager::WatchedView() const {
    if (!isOpenMonitor) return nullptr;
    for (const auto& camera : monitor)
        if (camera && camera->activeSelf()) return camera->GetComponent<Engine::Camera>();
    return nullptr;
}

void MonitorManager::OpenCamera(int cameraNum) {
    if (!IsCameraNumber(cameraNum)) return;
    isOpenMonitor = true;
    // All go off before one goes on, which keeps at most one active. A number out of range has
    // already returned and leaves the current view as it was.
    for (auto& camera : monitor)
        if (camera) camera->SetActive(false);
    if (Engine::GameObject* camera = Camera(cameraNum)) camera->SetActive(true);
}

void MonitorManager::CloseCamera() {
    isOpenMonitor = false;
    for (auto& camera : monitor)
        if (camera) camera->SetActive(false);
}

void MonitorManager::AddArea(MonitorGhostTrigger& area) { areas_.emplace(area.monitorIndex, &area); }

int MonitorManager::GhostCount(int monitorIndex) const {
    int count = 0;
    const auto [first, last] = areas_.equal_range(monitorIndex);
    // Several zones may share a camera number and their counts are added, so a ghost inside two of
    // them counts twice.
    for (auto it = first; it != last; ++it)
        if (const MonitorGhostTrigger* area = it->second.Get()) count += area->GhostCount();
    return count;
}

void MonitorManager::OnTriggerGhost(int monitorIndex, bool isEnter) {
    if (!isEnter || GhostCount(monitorIndex) <= 0) return;
    const Qor::Character::Character* local = Qor::Character::Character::Local();
    auto* console = local ? dynamic_cast<MonitorTrigger*>(local->monitorTrigger.Get()) : nullptr;
    // Only a human watching this camera at the console sees the ghost walk in.
    if (console && console->monitorIndex == monitorIndex && console->Watching()) console->ShowGhost();
}
