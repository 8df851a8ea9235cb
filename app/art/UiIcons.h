// The interface's pictures, painted by our own code: the props' pictures for the prop panel
// (ui/item_<Prop>.png: the glyph alone, rimmed in dark), the pictures of the match window's
// buttons (ui/logo_<name>.png: the glyph on a button's plate, its lower part left for the caption)
// and the minimap's marks (ui/map_<name>.png, small and white, for the item's colour to tint).
#pragma once

#include <string>
#include <vector>

#include "IconCanvas.h"

struct UiIcon {
    std::string file;  // under the assets folder
    IconCanvas picture;
};

class UiIcons {
public:
    static constexpr int Size = 128;    // pixels each way
    static constexpr int MapSize = 32;  // the minimap's marks

    static std::vector<UiIcon> All();
};
