// What BuildBuilding placed in a world, handed to the scene's other builders: the spot lists of the
// match controller, and the doors, gate, consoles, cameras, lamps, figures and sound zones that other
// folders give their behaviour. Every handle reads null once its object is gone.
//
// The objects, all under the root "Building" (which holds the minimaps' MiniMapPlan: a line along
// each wall run and the shut gate, and each door's leaf in the frame of its hinge):
//   Floors/Floor_<area>      plane renderers, no collider (movers stand on the physics' ground height)
//   Ceilings/Ceiling_<area>  plane renderers facing down at the top of the walls, no collider
//   Walls/<wall>_<n>         static solid boxes with renderers, one per run left between openings
//   MainGate                 tag "MainGate"; its first collider is the trigger zone on the floor just
//                            inside the gate (0.5 m below the floor up to above head height); the
//                            child GateLeaves is solid
//   Doors/<door>             at the opening's centre, local x along the wall; first collider: the solid
//                            that closes the gap (to switch off while open); second: the trigger zone,
//                            1.5 m either side; an Animator (bool "IsOpen", states "Closed" and "Open",
//                            resource "Animations/Door") and a DoorSwing that turns Pivot (with its
//                            child Leaf) to follow the animator
//   Doorways/<doorway>       open arches: only the piece of wall above the gap
//   Surveillance/<mount>     CameraMount_<n>: the camera's parent (a fake ghost in the picture goes under
//                            it); its child <camera> holds the Camera, inactive, drawing into
//                            monitorScreen; WatchedAreas/WatchedArea_<n>: trigger zones
//   Consoles/<console>       the console's trigger zone (where the watcher stands) with the child Desk
//   Furniture/<block>        static solid boxes with renderers
//   Lamps/<lamp>, Figures/<figure> (found by name, e.g. "HatMan"), SoundZones/<zone> (trigger zones
//                            with a stopped, looping AudioSource of the zone's clip)
//   WaitingRooms/WaitingRoom_<n>, SpawnPoints/SpawnPoint_<n>, GhostJailPoints/GhostJailPoint_<n>,
//   PropPoints/PropPoint_<n> (turned by the spot's yaw), WindChimePoints/WindChimePoint_<n>
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/BuildingLayout.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderTexture.h"

struct PlacedDoor {
    Engine::Ref<Engine::GameObject> door;   // where the door's behaviour goes
    Engine::Ref<Engine::GameObject> pivot;  // turns about y at the hinge
    Engine::Ref<Engine::GameObject> leaf;
};

struct PlacedCamera {
    int number = 0;                               // 1.. in the order of the data
    Engine::Ref<Engine::GameObject> mount;        // the camera's parent
    Engine::Ref<Engine::GameObject> camera;       // holds the Camera; inactive until watched
    Engine::Ref<Engine::GameObject> watchedArea;  // trigger zone of the area this camera shows
};

struct PlacedConsole {
    Engine::Ref<Engine::GameObject> zone;  // the console's trigger zone, where its behaviour goes
    int camera = 1;                        // the camera it shows first
};

struct PlacedLamp {
    Engine::Ref<Engine::GameObject> lamp;  // holds the Light
    LayoutFlicker flicker;                 // which flicker it wants, with its ranges
};

struct PlacedSoundZone {
    Engine::Ref<Engine::GameObject> zone;
    std::string clip;  // resource path of its sound
};

struct Building {
    Engine::Ref<Engine::GameObject> root;  // null when nothing was built
    // The match controller's lists, in the order of the data.
    std::vector<Engine::Ref<Engine::GameObject>> WaitingRooms;
    std::vector<Engine::Ref<Engine::GameObject>> SpawnPoints;
    std::vector<Engine::Ref<Engine::GameObject>> GhostJailPoints;
    std::vector<Engine::Ref<Engine::GameObject>> PropPoints;
    std::vector<Engine::Ref<Engine::GameObject>> WindChimePoints;  // where the level's own wind chimes go
    Engine::Ref<Engine::GameObject> mainGate;
    std::vector<PlacedDoor> doors;
    std::vector<PlacedCamera> cameras;  // in camera-number order
    std::vector<PlacedConsole> consoles;
    std::vector<PlacedLamp> lamps;
    std::vector<Engine::Ref<Engine::GameObject>> figures;
    std::vector<PlacedSoundZone> soundZones;
    // The picture of the surveillance camera being watched; every camera draws into it (one is
    // active at a time). Also registered as the resource "RenderTextures/MonitorScreen".
    std::shared_ptr<Engine::RenderTexture> monitorScreen;
};
