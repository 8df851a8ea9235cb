#include "ui/UITester.h"

#include "match/MatchWindow.h"
#include "platform/core/World.h"
#include "platform/kits/debug/DebugGui.h"

void UITester::Update() {
    Engine::DebugGui& gui = world().Local<Engine::DebugGui>();
    if (!gui.enabled()) return;
    const Engine::Vector2 screen = gui.screenSize();
    // Both size terms follow the width, as on a phone held sideways.
    const Engine::UiRect rect =
        Engine::DebugGui::FromTopLeft(screen, 0.05f * screen.x, 0.02f * screen.y, 0.08f * screen.x, 0.04f * screen.x);
    if (gui.Button(rect, Label))
        if (MatchWindow* window = MatchWindow::Find()) window->ShowResult(true);
}
