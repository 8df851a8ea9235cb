#include "ui/HudCanvas.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/ChatUIController.h"
#include "ui/PlayerHud.h"

Engine::Canvas& HudCanvas::Create(Engine::World& world) {
    Engine::Canvas& canvas = Engine::Canvas::Create(world, Name);
    Engine::RectTransform::Create(world, PlayerHud::HudRootName, &canvas.rectTransform()).Stretch();
    ChatUIController::Create(world, canvas.rectTransform());
    return canvas;
}
