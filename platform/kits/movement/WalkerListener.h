// What a Walker tells the other components of its object (a character keeps its input flags with
// these). A component takes part by deriving from this beside Component.
#pragma once

namespace Engine {

class WalkerListener {
public:
    virtual ~WalkerListener() = default;
    // Every step, when the walker has turned the input into a velocity: whether the input asks to move.
    virtual void OnWalkerMoveInput(bool /*moving*/) {}
    virtual void OnWalkerJumpStarted() {}
    // Ground contact came back (after a jump or a fall).
    virtual void OnWalkerLanded() {}
};

}  // namespace Engine
