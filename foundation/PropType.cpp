/*
 * Maps prop kinds to fixed names.
 */
#include "foundation/PropType.h"

const char* PropTypeName(PropType type) {
    switch (type) {
        case PropType::WindChime: return "WindChime";
        case PropType::Monitor: return "Monitor";
        case PropType::Cross: return "Cross";
        case PropType::Candle: return "Candle";
        case PropType::Camera: return "Camera";
        case PropType::Key: return "Key";
        // None leaves the switch and shares the final return with numbers that match no
        // enumerator.
        case PropType::None: break;
    }
    return "None";
}
