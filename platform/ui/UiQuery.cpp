/*
 * Resolves a path to an object and feeds the world's EventSystem with pointer, text and key input
 * for it. Press aims at the centre of the object's rectangle; Type and Submit use it to give a
 * field focus before sending their input. No lookup is kept, so a path is searched again on each
 * call.
 */
#include "platform/ui/UiQuery.h"

#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Engine {

namespace {
constexpr int kQueryPointer = 9000;  // a finger of its own, so a test's press never meets a real one
}

// Several objects may bear the first name: for "A/B/C", an "A" without "B/C" below it is passed
// over and the next "A" is tried. The first name has to belong to an object with a RectTransform.
GameObject* UiQuery::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (RectTransform* rt : world_->FindObjectsOfType<RectTransform>(true)) {
        GameObject& o = rt->gameObject();
        if (o.name() != head || o.destroyRequested()) continue;
        if (slash == std::string_view::npos) return &o;
        if (Transform* t = o.transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

bool UiQuery::Press(std::string_view path) const {
    GameObject* target = Find(path);
    if (!target || !target->activeInHierarchy()) return false;
    const Vector2 centre = RectTransform::Of(*target).screenRect().center();
    EventSystem& events = world_->Local<EventSystem>();
    const Component* took = events.PointerDown(kQueryPointer, centre);
    const auto* selectable = dynamic_cast<const Selectable*>(took);
    // Judged before the release, because a click listener may change or destroy the objects looked
    // at here.
    const bool pressed =
        took && &took->gameObject() == target && (!selectable || selectable->IsInteractable());
    events.PointerUp(kQueryPointer, centre);
    return pressed;
}

bool UiQuery::Type(std::string_view path, std::string_view utf8) const {
    auto* field = Get<InputField>(path);
    if (!field) return false;
    if (!field->isFocused()) Press(path);
    // Checked again because the press may have been covered or refused.
    if (!field->isFocused()) return false;
    world_->Local<EventSystem>().TextInput(utf8);
    return true;
}

bool UiQuery::Submit(std::string_view path) const {
    auto* field = Get<InputField>(path);
    if (!field) return false;
    if (!field->isFocused()) Press(path);
    if (!field->isFocused()) return false;
    return world_->Local<EventSystem>().KeyDown(KeyCode::Return);
}

std::string UiQuery::TextOf(std::string_view path) const {
    GameObject* o = Find(path);
    if (!o) return {};
    if (auto* field = o->GetComponent<InputField>()) return field->text();
    if (auto* text = o->GetComponentInChildren<Text>(true)) return text->text();
    return {};
}

bool UiQuery::IsShown(std::string_view path) const {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy() && CanvasGroup::AlphaAt(*o) > 0.0f;
}

}  // namespace Engine
