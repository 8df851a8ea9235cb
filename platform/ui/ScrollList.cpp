/*
 * Shows a long vertical list with few cell objects, moving them between the items in view and a
 * pool of inactive ones. A refill, refresh or scroll runs Normalize and then Place at once, while
 * a new count leaves both to LateUpdate. Normalize brings the scroll state into range; Place then
 * positions the cells and releases the leftovers. Both reach cells through Bind, because an item's
 * height is known only once a cell shows it.
 */
#include "platform/ui/ScrollList.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollCell.h"

namespace Engine {

ScrollList::ScrollList(GameObject& owner) : Component(owner) {
    RectTransform& self = RectTransform::Of(owner);
    self.SetClipsChildren(true);
    // The content keeps filling the viewport and is never scrolled itself; Place moves the cells
    // inside it.
    RectTransform& content = RectTransform::Create(world(), "Content", &self);
    content.Stretch();
    content_ = Ref<RectTransform>(content);
}

float ScrollList::ViewportHeight() const { return RectTransform::Of(gameObject()).rect().height; }

void ScrollList::SetTotalCount(int count) {
    totalCount_ = std::max(0, count);
    for (auto it = bound_.begin(); it != bound_.end();) {
        // The iterator steps on before Release erases its entry, which would otherwise invalidate
        // it.
        const int index = (it++)->first;
        if (index >= totalCount_) Release(index);
    }
    dirty_ = true;
}

void ScrollList::LateUpdate() {
    if (!dirty_) return;
    Normalize();
    Place();
}

void ScrollList::RefillCells(int startIndex) {
    while (!bound_.empty()) Release(bound_.begin()->first);
    anchor_ = std::clamp(startIndex, 0, std::max(0, totalCount_ - 1));
    anchorOffset_ = 0.0f;
    Normalize();
    Place();
}

// Bind returns early for an item that already has a cell, so the cells are released first to make
// it call ScrollCellIndex again.
void ScrollList::RefreshCells() {
    std::vector<int> indices;
    for (const auto& [index, cell] : bound_) indices.push_back(index);
    while (!bound_.empty()) Release(bound_.begin()->first);
    for (int index : indices) Bind(index);
    Normalize();
    Place();
}

void ScrollList::ScrollBy(float delta) {
    anchorOffset_ += delta;
    Normalize();
    Place();
}

GameObject* ScrollList::Bind(int index) {
    if (auto it = bound_.find(index); it != bound_.end())
        if (GameObject* cell = it->second.Get()) return cell;
    GameObject* cell = nullptr;
    // Pooled cells may have been destroyed meanwhile; dead references are dropped until a live one
    // turns up.
    while (!cell && !pool_.empty()) {
        cell = pool_.back().Get();
        pool_.pop_back();
    }
    if (!cell) {
        RectTransform* content = content_.Get();
        if (!template_ || !content) return nullptr;
        cell = &world().Instantiate(*template_, Vector3(0.0f), kIdentityRotation, &content->transform());
        ++cellCount_;
    }
    cell->SetActive(true);
    bound_[index] = Ref<GameObject>(cell);
    RectTransform& rt = RectTransform::Of(*cell);
    // Anchored along the content's top edge: the width follows the content, the height stays the
    // cell's own.
    rt.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rt.SetPivot({0.5f, 1.0f});
    rt.SetSizeDelta({0.0f, rt.sizeDelta().y});
    // ScrollCellIndex may destroy the cell, so it is checked again before its layout is rebuilt.
    const Ref<GameObject> alive(cell);
    for (const auto& c : cell->components())
        if (auto* s = dynamic_cast<ScrollCell*>(c.get()))
            world().Dispatch("ScrollCellIndex", [s, index] { s->ScrollCellIndex(index); });
    if (!alive) return nullptr;
    LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    return cell;
}

void ScrollList::Release(int index) {
    auto it = bound_.find(index);
    if (it == bound_.end()) return;
    if (GameObject* cell = it->second.Get()) {
        cell->SetActive(false);
        pool_.push_back(it->second);
    }
    bound_.erase(it);
}

float ScrollList::HeightOf(int index) {
    GameObject* cell = Bind(index);
    return (cell ? RectTransform::Of(*cell).rect().height : 0.0f) + spacing_;
}

void ScrollList::Normalize() {
    if (totalCount_ == 0) {
        anchor_ = 0;
        anchorOffset_ = 0.0f;
        return;
    }
    anchor_ = std::clamp(anchor_, 0, totalCount_ - 1);
    while (anchorOffset_ < 0.0f && anchor_ > 0) anchorOffset_ += HeightOf(--anchor_);
    // With heights of 50 including spacing, item 2 at offset 120 becomes item 4 at offset 20.
    while (anchor_ < totalCount_ - 1 && anchorOffset_ >= HeightOf(anchor_))
        anchorOffset_ -= HeightOf(anchor_++);
    anchorOffset_ = std::max(0.0f, anchorOffset_);
    // Past the end: pull the items down until the last one's bottom meets the viewport's bottom.
    float below = -anchorOffset_;
    for (int i = anchor_; i < totalCount_ && below < ViewportHeight(); ++i) below += HeightOf(i);
    // Each height includes spacing, but none belongs after the last item. In a viewport of 300,
    // with five items of 100 and spacing 10, item 3 at offset 20 gives below 200 and gap 110; the
    // offset drops to -90 and settles at item 2, offset 20.
    const float gap = ViewportHeight() - (below - spacing_);
    if (below < ViewportHeight() && gap > 0.0f && (anchor_ > 0 || anchorOffset_ > 0.0f)) {
        anchorOffset_ -= gap;
        while (anchorOffset_ < 0.0f && anchor_ > 0) anchorOffset_ += HeightOf(--anchor_);
        // Still negative at item 0 when all items together are shorter than the viewport; the list
        // then stays at the top.
        anchorOffset_ = std::max(0.0f, anchorOffset_);
    }
}

void ScrollList::Place() {
    dirty_ = false;
    std::vector<int> placed;
    float top = -anchorOffset_;
    const float viewport = ViewportHeight();
    // At least one item is tried even when the viewport has no height.
    for (int i = anchor_; i < totalCount_ && (top < viewport || placed.empty()); ++i) {
        GameObject* cell = Bind(i);
        if (!cell) break;
        RectTransform& rt = RectTransform::Of(*cell);
        rt.SetAnchoredPosition({0.0f, -top});
        top += rt.rect().height + spacing_;
        placed.push_back(i);
    }
    // Collected first, since Release erases from the map being walked. These include cells bound
    // only for measuring.
    std::vector<int> unused;
    for (const auto& [index, cell] : bound_)
        if (!std::binary_search(placed.begin(), placed.end(), index)) unused.push_back(index);
    for (int index : unused) Release(index);
}

std::vector<std::pair<int, GameObject*>> ScrollList::visibleCells() const {
    std::vector<std::pair<int, GameObject*>> out;
    for (const auto& [index, cell] : bound_)
        if (GameObject* o = cell.Get()) out.emplace_back(index, o);
    return out;
}

void ScrollList::OnPointerDrag(const PointerEvent& e) {
    // The drag comes in screen points: 30 points at scale 1.5 scroll 20 units. A zero scale must
    // not divide.
    const float scale = RectTransform::Of(gameObject()).lossyScale().y;
    if (scale > 0.0f) ScrollBy(e.delta.y / scale);
}

bool ScrollList::OnScroll(Vector2 delta) {
    ScrollBy(-delta.y * wheelStep);
    return true;
}

}  // namespace Engine
