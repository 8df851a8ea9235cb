/*
 * Keeps the watching flag in step with the local character, which is inactive during a watch, and
 * passes attack presses to the console as camera changes.
 */
#include "tests/support/world/WatchWindow.h"

#include "characters/Character.h"
#include "world/MonitorManager.h"
#include "world/MonitorTrigger.h"

using Qor::Character::Character;

void WatchWindow::OnUseMonitor() {
    Character* local = Character::Local();
    if (!local) return;
    if (watching) {
        // The watch ends even when no manager exists to close a camera.
        if (MonitorManager* manager = MonitorManager::Instance()) manager->CloseCamera();
        watching = false;
        ++watchesEnded;
        local->ChangeActiveState(true);
        return;
    }
    if (!local->monitorTrigger) return;
    watching = true;
    local->ChangeActiveState(false);
    local->UseMonitor();
}

void WatchWindow::OnAttack() {
    Character* local = Character::Local();
    // The cast gives null when the monitor trigger in reach is of another type.
    auto* console = local ? dynamic_cast<MonitorTrigger*>(local->monitorTrigger.Get()) : nullptr;
    if (watching && console) console->ChangeCamera();
}
