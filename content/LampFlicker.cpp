/*
 * Registers a hook that walks the building's lamps and gives each the flicker component its kind
 * calls for, or none, with the ranges copied from the layout.
 */
#include "content/LampFlicker.h"

#include "content/RoomScene.h"
#include "platform/core/World.h"
#include "world/QT_LightBlink.h"
#include "world/QT_LightBlinkTrigger.h"

namespace {

// One template serves both components because they have the same four range fields; another
// flicker type must offer them under these names too.
template <class Flicker>
void Give(Engine::GameObject& lamp, const LayoutFlicker& ranges) {
    auto& flicker = lamp.AddComponent<Flicker>();
    flicker.MinTime = ranges.minTime;
    flicker.MaxTime = ranges.maxTime;
    flicker.MinIntensity = ranges.minIntensity;
    flicker.MaxIntensity = ranges.maxIntensity;
}

}  // namespace

void AddLampFlicker(Engine::World& world) {
    world.Local<RoomScene>().AddHook([](Engine::World&, Building& building) {
        for (const PlacedLamp& placed : building.lamps) {
            if (!placed.lamp) continue;
            switch (placed.flicker.kind) {
                case FlickerKind::Always: Give<QT_LightBlink>(*placed.lamp, placed.flicker); break;
                case FlickerKind::NearFigure: Give<QT_LightBlinkTrigger>(*placed.lamp, placed.flicker); break;
                case FlickerKind::None: break;
            }
        }
    });
}
