// What a line object of a recycling scroll list implements: the list calls ScrollCellIndex whenever
// it gives the object an item to show.
#pragma once

namespace Engine {

class ScrollCell {
public:
    virtual ~ScrollCell() = default;
    virtual void ScrollCellIndex(int index) = 0;
};

}  // namespace Engine
