// A vertical recycling scroll list. It keeps only the cell objects that are visible, built from a
// cell template under its content, and asks each cell for the item it must show through
// ScrollCell::ScrollCellIndex. Cells may differ in height: the list rebuilds a cell's layout after
// asking it and measures its rectangle. The list's own rectangle is the viewport and clips the cells.
//
// The scroll state is the item at the top of the viewport and how far it is scrolled past the top;
// scrolling never goes above the first item or so far that the last item's bottom leaves the
// viewport's bottom. A drag or a wheel over the list scrolls it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Resource.h"
#include "platform/ui/PointerHandler.h"

namespace Engine {

class RectTransform;

class ScrollList final : public Component, public PointerHandler {
public:
    explicit ScrollList(GameObject& owner);

    // The template each cell is built from (its root should carry a RectTransform and a ScrollCell).
    void SetCellTemplate(std::shared_ptr<const Template> cell) { template_ = std::move(cell); }
    // Valid while the content object lives; a list whose content was destroyed shows no cells.
    RectTransform& content() const { return *content_.Get(); }

    int totalCount() const { return totalCount_; }
    // Changes how many items there are. Cells past the new end go at once; the list fills up again
    // on the next refill, refresh or scroll, or at the latest in this frame's LateUpdate.
    void SetTotalCount(int count);
    // Rebinds every cell, with item `startIndex` at the top.
    void RefillCells(int startIndex = 0);
    // Asks the visible cells again for the items they show (the items changed).
    void RefreshCells();
    // Positive scrolls towards later items, in canvas units.
    void ScrollBy(float delta);

    float spacing() const { return spacing_; }
    void SetSpacing(float spacing) { spacing_ = spacing; }
    // Canvas units per wheel step.
    float wheelStep = 30.0f;

    int firstVisibleIndex() const { return anchor_; }
    float firstVisibleOffset() const { return anchorOffset_; }
    // Visible items with their cell objects, top to bottom.
    std::vector<std::pair<int, GameObject*>> visibleCells() const;
    // Cell objects made so far (visible and pooled).
    std::size_t cellObjectCount() const { return cellCount_; }

    void LateUpdate() override;
    bool TakesDrags() const override { return true; }
    void OnPointerDrag(const PointerEvent& e) override;
    bool OnScroll(Vector2 delta) override;

private:
    GameObject* Bind(int index);
    float HeightOf(int index);
    void Release(int index);
    void Normalize();
    void Place();
    float ViewportHeight() const;

    std::shared_ptr<const Template> template_;
    Ref<RectTransform> content_;
    int totalCount_ = 0;
    int anchor_ = 0;
    float anchorOffset_ = 0.0f;
    float spacing_ = 0.0f;
    std::map<int, Ref<GameObject>> bound_;  // item index -> cell showing it
    std::vector<Ref<GameObject>> pool_;     // inactive cells ready for reuse
    std::size_t cellCount_ = 0;
    bool dirty_ = false;  // the count changed since the cells were last placed
};

}  // namespace Engine
