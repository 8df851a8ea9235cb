/*
 * Switches an item to its dead look for good: no method of the class clears the flag again.
 */
#include "platform/kits/minimap/MiniMapItem.h"

namespace Engine {

void MiniMapItem::ShowDead() {
    dead_ = true;
    shown_ = true;
}

}  // namespace Engine
