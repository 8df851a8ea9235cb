#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollCell.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"

namespace Engine {
namespace {

// A cell that records what it was asked to show; tall items have a longer text.
class RecordingCell final : public Component, public ScrollCell {
public:
    explicit RecordingCell(GameObject& owner) : Component(owner) {}
    void ScrollCellIndex(int index) override {
        shown = index;
        asked->push_back(index);
        if (auto* text = GetComponent<Text>())
            text->SetText(index % 2 ? "one line" : "a longer line\nin two");
    }
    int shown = -1;
    std::vector<int>* asked = nullptr;
};

class Scrolling : public UiFixture {
protected:
    Scrolling() {
        RectTransform& view = Place("Chat", {0, 0, 200, 100});
        view.gameObject().AddComponent<Image>();
        list = &view.gameObject().AddComponent<ScrollList>();
        UseCells(false);
    }

    // Fixed cells are 30 units high and pressable; fitted ones follow their text.
    void UseCells(bool fitted) {
        list->SetCellTemplate(std::make_shared<Template>([this, fitted](World& w) -> GameObject& {
            RectTransform& rt = RectTransform::Create(w, "Item");
            rt.SetSizeDelta({0, 30});
            rt.gameObject().AddComponent<RecordingCell>().asked = &asked;
            if (fitted) {
                rt.gameObject().AddComponent<Text>().SetFontSize(10);
                rt.gameObject().AddComponent<ContentSizeFitter>();
            } else {
                rt.gameObject().AddComponent<Image>();
                rt.gameObject().AddComponent<Button>().onClick.AddListener([this] { ++clicks; });
            }
            return rt.gameObject();
        }));
    }
    std::vector<int> Visible() const {
        std::vector<int> out;
        for (auto [index, cell] : list->visibleCells()) {
            EXPECT_EQ(cell->GetComponent<RecordingCell>()->shown, index);
            out.push_back(index);
        }
        return out;
    }
    float TopOf(int index) const {
        for (auto [i, cell] : list->visibleCells())
            if (i == index) return RectTransform::Of(*cell).screenRect().max().y;
        return -1;
    }

    ScrollList* list;
    std::vector<int> asked;
    int clicks = 0;
};

TEST_F(Scrolling, AsksOnlyTheCellsThatComeIntoView) {
    list->SetTotalCount(20);
    list->RefillCells(0);
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 3}));  // tops at 0, 30, 60, 90 in a 100 high view
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(TopOf(0), 100);

    asked.clear();
    list->ScrollBy(45);
    EXPECT_EQ(list->firstVisibleIndex(), 1);
    EXPECT_FLOAT_EQ(list->firstVisibleOffset(), 15);
    EXPECT_EQ(Visible(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(asked, (std::vector<int>{4}));
    EXPECT_FLOAT_EQ(TopOf(1), 115);

    asked.clear();
    list->ScrollBy(-45);
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(asked, (std::vector<int>{0}));
    EXPECT_LE(list->cellObjectCount(), 5u);  // cells are recycled, not made per item
}

TEST_F(Scrolling, ADestroyedContentLeavesTheListEmpty) {
    list->SetTotalCount(20);
    list->RefillCells(0);
    world.DestroyImmediate(list->content().gameObject());
    list->RefillCells(5);
    list->ScrollBy(40);
    Step();
    EXPECT_TRUE(Visible().empty());
}

TEST_F(Scrolling, StopsAtBothEnds) {
    list->SetTotalCount(10);  // 300 units of items in a 100 unit view
    list->RefillCells(0);
    list->ScrollBy(-50);
    EXPECT_EQ(list->firstVisibleIndex(), 0);
    EXPECT_FLOAT_EQ(list->firstVisibleOffset(), 0);
    list->ScrollBy(1000);
    EXPECT_EQ(list->firstVisibleIndex(), 6);
    EXPECT_FLOAT_EQ(list->firstVisibleOffset(), 20);  // the last item's bottom on the view's bottom
    EXPECT_EQ(Visible(), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_FLOAT_EQ(RectTransform::Of(*list->visibleCells().back().second).screenRect().y, 0);

    list->RefillCells(9);  // starting at the last item still fills the view
    EXPECT_EQ(Visible(), (std::vector<int>{6, 7, 8, 9}));
    list->SetTotalCount(2);
    EXPECT_TRUE(Visible().empty());  // every shown item is gone ...
    Step();
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1}));  // ... and the list fills up in the frame
    list->SetTotalCount(0);
    Step();
    EXPECT_TRUE(Visible().empty());
}

TEST_F(Scrolling, RefillAndRefreshAskAgain) {
    list->SetTotalCount(3);
    list->RefillCells(0);
    asked.clear();
    list->RefreshCells();
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
    asked.clear();
    list->SetTotalCount(4);  // one more message, then refill from the oldest
    list->RefillCells(0);
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Scrolling, CellsOfDifferentHeightsAreStackedByTheirText) {
    UseCells(true);
    list->SetTotalCount(6);
    list->RefillCells(0);
    const float tall = 2 * Font::Default()->LineHeight(10, FontStyle::Normal);
    const float low = Font::Default()->LineHeight(10, FontStyle::Normal);
    EXPECT_FLOAT_EQ(TopOf(0), 100);
    EXPECT_NEAR(TopOf(1), 100 - tall, 1e-3f);
    EXPECT_NEAR(TopOf(2), 100 - tall - low, 1e-3f);
}

TEST_F(Scrolling, DraggingAndTheWheelScroll) {
    list->SetTotalCount(20);
    list->RefillCells(0);
    EventSystem& events = world.Local<EventSystem>();
    // The press lands on a cell's button; moving past the drag threshold hands it to the list.
    EXPECT_NE(dynamic_cast<Button*>(events.PointerDown(1, {100, 50})), nullptr);
    events.PointerMove(1, {100, 55});
    EXPECT_EQ(list->firstVisibleOffset(), 0);
    events.PointerMove(1, {100, 80});  // the finger moves up 30 in all: the next item comes up
    events.PointerUp(1, {100, 80});
    EXPECT_EQ(list->firstVisibleIndex(), 1);
    EXPECT_FLOAT_EQ(list->firstVisibleOffset(), 0);
    EXPECT_EQ(clicks, 0);  // a drag is no click
    events.PointerDown(1, {100, 50});
    events.PointerUp(1, {100, 50});
    EXPECT_EQ(clicks, 1);
    events.Scroll({100, 50}, {0, 1});  // one wheel step back
    EXPECT_EQ(list->firstVisibleIndex(), 0);
    EXPECT_FLOAT_EQ(list->firstVisibleOffset(), 0);
    // Cells outside the view cannot be hit.
    EXPECT_EQ(events.Raycast({100, 150}), nullptr);
}

}  // namespace
}  // namespace Engine
