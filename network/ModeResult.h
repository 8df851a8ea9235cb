// The result of a game mode's result calculation; the ghost mode has nothing to report in it.
#pragma once

namespace Qor::Game {

class ModeResult {};

}  // namespace Qor::Game
