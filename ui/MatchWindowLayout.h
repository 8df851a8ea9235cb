// Builds the match window's widgets on a screen canvas of their own, fills the window's fields and
// binds its buttons (the scene wiring of the window). The pictures it shows are registered here too,
// where the world has none of its own. Objects are named so tests and tools find them by path:
//
//   GhostModeWindow                  the canvas and the window
//     Game                           gameNode
//       WaitRoomTips CountDownTime SurvivorNum LeftTimeNode/LeftTime TimeTips DayTimeTips
//       TeamInfo/TeamSlot0..3 (Name, Hp)
//       PropPanel (HaveProp, PropDurable, PropDetail)
//       Hud (Joystick, JumpBtn, UsePropBtn, DropPropBtn, PickUpBtn, DoorBtn)
//       AttackBtn MonitorBtn ChangeObBtn BackHomeBtn ConfirmBack (YesBackBtn, NoBackBtn)
//       MiniMap (Self)                 the corner map, map 0
//     BeAttack WhiteMask GhostAttack1 GhostAttack2          full-screen effects, never hit
//     DiedWindow (DiedBackBtn, ObserveNode/ObserveBtn)
//     ResultNode (WinNode, FailNode, ResultQuitBtn)
//     DisconnectWindow (DisconnectBackBtn)
// The canvas also holds the screen flag (IphoneXUIAdapt) and the debug result button (UITester).
#pragma once

#include "platform/core/Math.h"

namespace Engine {
class World;
}

class GhostModeWindow;

class MatchWindowLayout {
public:
    static constexpr int TeamSlots = 4;
    static constexpr int SortingOrder = 10;  // above the other canvases of the match
    static constexpr float MapWorldRadius = 20.0f;  // metres from the corner map's centre to its edge
    // The screen the window is laid out for; the canvas scales to the real one between its width
    // and its height.
    static constexpr Engine::Vector2 Reference{1280.0f, 720.0f};
    static constexpr float ReferenceMatch = 0.5f;
    // The lower-left corner, in canvas units from the corner: the touch joystick, and right of it
    // the chat panel (HudCanvas), which is laid out on a canvas scaled alike so that the two never
    // meet; the spectator's next button stands above the panel.
    static constexpr Engine::Vector2 JoystickCorner{60.0f, 60.0f};
    static constexpr Engine::Vector2 JoystickSize{240.0f, 240.0f};
    static constexpr Engine::Vector2 ChatCorner{320.0f, 8.0f};

    static GhostModeWindow& Create(Engine::World& world);
    // The pictures of the props and the buttons, for those paths the world does not hold yet.
    static void RegisterSprites(Engine::World& world);
};
