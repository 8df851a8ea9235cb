// The interface's pictures, painted by our own code: the props' pictures for the prop panel
// (ui/item_<Prop>.png: the glyph alone, rimmed in dark) and the pictures of the match window's
// buttons (ui/logo_<name>.png: the glyph on a button's plate, its lower part left for the caption).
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
    static constexpr int Size = 128;  // pixels each way

    static std::vector<UiIcon> All();
};
