// Where the game runs; the game asks this for its platform-specific branches.
#pragma once

namespace Engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer };

}  // namespace Engine
