// A component that also derives from this hears when a renderer on its object comes into the view
// of a camera or leaves it. Only renderers with such a listener on their object, or whose isVisible
// has been read, take part in the visibility pass.
#pragma once

namespace Engine {

class VisibilityListener {
public:
    virtual ~VisibilityListener() = default;
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
};

}  // namespace Engine
