// The character and everything it loads by path: "Prefabs/Character", the human models
// ("Prefabs/User_Man", "User_Fat", "User_Girl" and the fallback "User_Name"), the ghost model
// "Prefabs/Ghost_Model" and the death-scene ghost "Prefabs/Ghost_Fake(_4)", the name plate
// "Prefabs/StatusBar", the game's sounds (SoundClips) and the mixer "Sounds/InGameMixer" with its group
// "GhostSound". Models are simple shapes.
//
// The character object: layer "Player", a network view with a transform follower, a rigid body
// with a capsule, the mover, walker and joystick input, the character, its status and its sounds.
// Below it: the camera rig ("CameraRoot" > "CameraPivot" > "Camera" with the listener), the model
// ("ModelRoot" turning toward the camera > "ModelReplace" with the animator, where the human model
// goes, and the two fists), the skin root, the hand, the two minimap icons and the effect objects.
#pragma once

namespace Engine {
class World;
}

namespace CharacterTemplates {

inline constexpr const char* kCharacter = "Prefabs/Character";
inline constexpr const char* kGhostModel = "Prefabs/Ghost_Model";
inline constexpr const char* kGhostFake = "Prefabs/Ghost_Fake(_4)";
inline constexpr const char* kStatusBar = "Prefabs/StatusBar";
inline constexpr const char* kMixer = "Sounds/InGameMixer";

}  // namespace CharacterTemplates

// Registers every template, sound and mixer above in the world's resources, and the sound of the
// building's ghost zones ("Sounds/GhostWhisper").
void RegisterCharacterTemplates(Engine::World& world);
// Makes every sound zone of the building "Room" play its sound while a ghost is inside (a hook of
// the world's RoomScene, added before the scene is loaded).
void AddGhostSoundZones(Engine::World& world);
