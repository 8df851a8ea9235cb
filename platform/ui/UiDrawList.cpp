/*
 * Flattens the interface trees of a world into the ordered items the window draws. Graphics sorts
 * the enabled root canvases and walks each one through Visit, which hands the clip rectangle down
 * the tree. Build then lets each graphic append its items, leaving out those whose group opacity
 * is zero.
 */
#include "platform/ui/UiDrawList.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {

// The clip comes by value, so narrowing it for one subtree leaves the siblings' clip unchanged. An
// inactive or dying object ends the walk for its whole subtree.
void Visit(const Transform& t, std::optional<UiRect> clip, std::vector<UiDrawnGraphic>& out) {
    const GameObject& object = t.gameObject();
    if (!object.activeSelf() || object.destroyRequested()) return;
    for (Graphic* g : object.GetComponents<Graphic>())
        if (g->enabled()) out.push_back({g, clip});
    // Done after the object's own graphics are recorded, so the rectangle cuts the children and
    // not the object itself.
    if (const auto* rt = object.GetComponent<RectTransform>(); rt && rt->clipsChildren())
        clip = clip ? clip->Intersect(rt->screenRect()) : rt->screenRect();
    for (const Transform* child : t.children()) Visit(*child, clip, out);
}

}  // namespace

std::vector<UiDrawnGraphic> UiDrawList::Graphics(World& world) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->enabled() && !c->transform().parent()) canvases.push_back(c);
    // Stable, so canvases of equal order keep the order in which they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    std::vector<UiDrawnGraphic> out;
    for (const Canvas* c : canvases) Visit(c->transform(), std::nullopt, out);
    return out;
}

std::vector<UiDrawItem> UiDrawList::Build(World& world) {
    std::vector<UiDrawItem> items;
    for (const UiDrawnGraphic& d : Graphics(world)) {
        if (CanvasGroup::AlphaAt(d.graphic->gameObject()) <= 0.0f) continue;
        const std::size_t first = items.size();
        d.graphic->AppendDrawItems(items);
        // A graphic may clip its own items (a minimap its icons); the tree's clip cuts further.
        for (std::size_t i = first; i < items.size(); ++i)
            if (d.clip) items[i].clip = items[i].clip ? items[i].clip->Intersect(*d.clip) : *d.clip;
    }
    return items;
}

}  // namespace Engine
