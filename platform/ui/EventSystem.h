// Routes the window's pointer, wheel, key and text events into the interface of one world. A press
// goes to the nearest pointer handler above the topmost graphic under it (raycast targets only, not
// under a canvas group that lets presses through, inside their clip); that handler keeps the
// pointer until release. A press anywhere else ends the edit of the focused input field.
#pragma once

#include <map>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/ui/KeyCode.h"
#include "platform/ui/PointerHandler.h"

namespace Engine {

class Component;
class Graphic;
class InputField;
class World;

class EventSystem {
public:
    explicit EventSystem(World& world) : world_(&world) {}

    // Each returns the handler that took the event, or null. PointerUp returns it only for a
    // release over the handler (a click).
    Component* PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    Component* PointerUp(int pointerId, Vector2 position);
    // Ends a press without a click (the window lost the pointer).
    void CancelPointer(int pointerId);
    void CancelAllPointers();
    Component* Scroll(Vector2 position, Vector2 delta);
    bool IsPointerPressed(int pointerId) const { return presses_.count(pointerId) != 0; }

    // True when the focused input field used the key or the text.
    bool KeyDown(KeyCode key);
    bool TextInput(std::string_view utf8);
    InputField* focused() const;
    // Moves the focus; the field that loses it ends its edit (calling back when `endEdit`).
    void SetFocus(InputField* field, bool endEdit = true);

    // The topmost graphic that takes hits at a screen point.
    Graphic* Raycast(Vector2 position) const;
    // The handler a press at that point would reach.
    Component* HandlerAt(Vector2 position) const;
    bool IsOverUi(Vector2 position) const { return Raycast(position) != nullptr; }

    // Screen points a pointer moves before a press becomes a drag.
    float dragThreshold = 10.0f;

private:
    struct Press {
        Ref<Component> handler;
        Vector2 pressPosition{0.0f};
        Vector2 last{0.0f};
        bool dragging = false;
    };
    static PointerHandler* AsHandler(Component* c);
    Component* HandlerAbove(Component& from, bool takingDrags) const;

    World* world_;
    std::map<int, Press> presses_;
    Ref<InputField> focus_;
};

}  // namespace Engine
