// The minimap's marks, as picture files under the assets folder (painted white by zuzid-art, so
// that a map item's colour tints them): a human, a ghost, a dead human, the key and the player
// at the map's centre.
#pragma once

struct MapMarks {
    static constexpr const char* Human = "ui/map_human.png";
    static constexpr const char* Ghost = "ui/map_ghost.png";
    static constexpr const char* Dead = "ui/map_dead.png";
    static constexpr const char* Key = "ui/map_key.png";
    static constexpr const char* Self = "ui/map_self.png";
    static constexpr const char* All[] = {Human, Ghost, Dead, Key, Self};
};
