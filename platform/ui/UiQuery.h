// Drives and reads the interface of a world the way a player would, for tests and tools. Paths
// name an object and then children below it: "MatchCanvas/PropPanel/UseButton"; the first name is
// any object of the world (active or not), the rest follow Transform::Find.
//
//   UiQuery ui(world);
//   ui.Press("Canvas/MatchButton");        // a real press at the button's centre
//   ui.Type("Canvas/Chat/Input", "hi");    // focuses the field and types
//   ui.Submit("Canvas/Chat/Input");        // Enter
//   EXPECT_EQ(ui.TextOf("Canvas/Status"), "3/15");
#pragma once

#include <string>
#include <string_view>

#include "platform/core/GameObject.h"

namespace Engine {

class World;

class UiQuery {
public:
    explicit UiQuery(World& world) : world_(&world) {}

    GameObject* Find(std::string_view path) const;
    template <class T>
    T* Get(std::string_view path) const {
        GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // A press and release at the centre of the object's rectangle, routed like the window's
    // pointer: true when it reached an interactable handler on that object (a button clicks);
    // false when something covered it, it was not interactable or nothing there takes presses.
    bool Press(std::string_view path) const;
    // Presses the input field at the path and types the text; false when it did not take focus.
    bool Type(std::string_view path, std::string_view utf8) const;
    // Enter on the input field at the path (focusing it first); false when it is not focusable.
    bool Submit(std::string_view path) const;

    // The text shown: an input field's text, else the first text on the object or below it.
    std::string TextOf(std::string_view path) const;
    // Active and under no fully transparent canvas group.
    bool IsShown(std::string_view path) const;

private:
    World* world_;
};

}  // namespace Engine
