// Makes the building's lamps flicker as its data asks: "always" lamps take QT_LightBlink, "nearFigure"
// lamps QT_LightBlinkTrigger (they flicker while the hat-man figure stands close below them), each
// with the data's pause and intensity ranges. A hook of the world's RoomScene, added before the
// scene is loaded.
#pragma once

namespace Engine {
class World;
}

void AddLampFlicker(Engine::World& world);
