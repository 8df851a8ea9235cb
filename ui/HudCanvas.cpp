/*
 * Builds two separate canvases and returns only the first, so that the stretched "Hud" object
 * keeps that canvas's own units while the chat alone is scaled to the match window's reference
 * resolution.
 */
#include "ui/HudCanvas.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/ChatUIController.h"
#include "ui/MatchWindowLayout.h"
#include "ui/PlayerHud.h"

Engine::Canvas& HudCanvas::Create(Engine::World& world) {
    Engine::Canvas& canvas = Engine::Canvas::Create(world, Name);
    Engine::RectTransform::Create(world, PlayerHud::HudRootName, &canvas.rectTransform()).Stretch();
    Engine::Canvas& chat = Engine::Canvas::Create(world, ChatName);
    chat.SetReferenceResolution(MatchWindowLayout::Reference, MatchWindowLayout::ReferenceMatch);
    ChatUIController::Create(world, chat.rectTransform(), MatchWindowLayout::ChatCorner);
    return canvas;
}
