/*
 * Turns pointer, wheel, key and text input into calls on pointer handlers and the focused input
 * field. PointerDown stores the handler it finds in presses_ under the pointer's id, and
 * PointerMove and PointerUp take it from there, so without a stored press they do nothing.
 * Handlers and focus are held as Refs and read again at each event, because either can be gone by
 * then.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

namespace Engine {

namespace {

// The first handler on the object or above it that takes presses (and drags, when asked).
Component* FindHandler(GameObject& start, bool takingDrags) {
    // The nearest object wins, and on one object the first match in component order. A handler
    // that is disabled, being destroyed or not accepting presses is passed over, and the climb
    // goes on.
    for (Transform* t = &start.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && !c->destroyRequested() && c->enabled() && h->AcceptsPointer() &&
                (!takingDrags || h->TakesDrags()))
                return c.get();
        }
    return nullptr;
}

}  // namespace

PointerHandler* EventSystem::AsHandler(Component* c) { return dynamic_cast<PointerHandler*>(c); }

Component* EventSystem::HandlerAbove(Component& from, bool takingDrags) const {
    Transform* parent = from.transform().parent();
    return parent ? FindHandler(parent->gameObject(), takingDrags) : nullptr;
}

Graphic* EventSystem::Raycast(Vector2 position) const {
    const auto graphics = UiDrawList::Graphics(*world_);
    // Walks from the last drawn graphic, the topmost, backwards; one that is skipped lets the
    // point through to what lies behind it.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget() || !CanvasGroup::BlocksRaycastsAt(g->gameObject())) continue;
        if (it->clip && !it->clip->Contains(position)) continue;
        if (g->rectTransform().ContainsScreenPoint(position)) return g;
    }
    return nullptr;
}

Component* EventSystem::HandlerAt(Vector2 position) const {
    Graphic* g = Raycast(position);
    return g ? FindHandler(g->gameObject(), false) : nullptr;
}

Component* EventSystem::PointerDown(int pointerId, Vector2 position) {
    World::Scope scope(*world_);
    CancelPointer(pointerId);
    Component* handler = HandlerAt(position);
    if (focus_ && focus_.Get() != handler) SetFocus(nullptr);
    if (!handler) return nullptr;
    const Ref<Component> ref(handler);
    presses_[pointerId] = {ref, position, position, false};
    AsHandler(handler)->OnPointerDown({pointerId, position, Vector2(0.0f), position});
    return ref.Get();
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    World::Scope scope(*world_);
    Press& press = it->second;
    PointerEvent e{pointerId, position, position - press.last, press.pressPosition};
    press.last = position;
    Component* handler = press.handler.Get();
    if (!handler) return;
    if (!press.dragging && glm::length(position - press.pressPosition) > dragThreshold) {
        press.dragging = true;
        if (!AsHandler(handler)->TakesDrags()) {
            // A drag that starts on a button scrolls the list the button is in, by the whole way
            // the pointer has come since the press.
            Component* dragger = HandlerAbove(*handler, true);
            // dragging stays true, so later moves skip this search. The handler keeps the press,
            // and a release over it still counts as a click.
            if (!dragger) return;
            const Ref<Component> next(dragger);
            AsHandler(handler)->OnPointerUp(e, false);
            if (!next) return;
            press.handler = next;
            AsHandler(next.Get())
                ->OnPointerDown({pointerId, press.pressPosition, Vector2(0.0f), press.pressPosition});
            handler = press.handler.Get();
            if (!handler) return;
            // The new handler was told only the press position, so its first delta covers the
            // whole way: pressed at x 0 and moved to 6, then 12, with a threshold of 10, it gets
            // 12 and not 6.
            e.delta = position - press.pressPosition;
        }
    }
    // This does not wait for dragging: a handler that takes drags also gets the moves below
    // dragThreshold.
    if (AsHandler(handler)->TakesDrags()) AsHandler(handler)->OnPointerDrag(e);
}

Component* EventSystem::PointerUp(int pointerId, Vector2 position) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return nullptr;
    World::Scope scope(*world_);
    const Press press = it->second;
    // The entry goes before the handler runs, so IsPointerPressed is already false inside
    // OnPointerUp, and a press started there is not erased afterwards.
    presses_.erase(it);
    Component* handler = press.handler.Get();
    if (!handler) return nullptr;
    // Handlers are compared, not graphics, so a release on another graphic of the same button is
    // still over it. This is settled before OnPointerUp, whose code may change the interface.
    const bool over = HandlerAt(position) == handler;
    const Ref<Component> ref(handler);
    AsHandler(handler)->OnPointerUp({pointerId, position, position - press.last, press.pressPosition}, over);
    return over ? ref.Get() : nullptr;
}

void EventSystem::CancelPointer(int pointerId) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    const Press press = it->second;
    presses_.erase(it);
    if (Component* handler = press.handler.Get())
        AsHandler(handler)->OnPointerUp({pointerId, press.last, Vector2(0.0f), press.pressPosition}, false);
}

// Takes the first entry afresh each time, since CancelPointer erases it and then runs handler code
// that may change the map.
void EventSystem::CancelAllPointers() {
    while (!presses_.empty()) CancelPointer(presses_.begin()->first);
}

Component* EventSystem::Scroll(Vector2 position, Vector2 delta) {
    World::Scope scope(*world_);
    Graphic* g = Raycast(position);
    for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get());
                h && c->isActiveAndEnabled() && h->OnScroll(delta))
                return c.get();
    return nullptr;
}

bool EventSystem::KeyDown(KeyCode key) {
    InputField* field = focus_.Get();
    if (!field) return false;
    World::Scope scope(*world_);
    return field->HandleKey(key);
}

bool EventSystem::TextInput(std::string_view utf8) {
    InputField* field = focus_.Get();
    if (!field) return false;
    World::Scope scope(*world_);
    field->Type(utf8);
    return true;
}

InputField* EventSystem::focused() const { return focus_.Get(); }

void EventSystem::SetFocus(InputField* field, bool endEdit) {
    if (focus_.Get() == field) return;
    InputField* previous = focus_.Get();
    // The focus moves before EndEdit runs, so code called from there already sees the new field in
    // focused().
    focus_ = Ref<InputField>(field);
    if (previous && endEdit) previous->EndEdit();
}

}  // namespace Engine
