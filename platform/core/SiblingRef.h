// The first live component of a type on an object, remembered: looked for again only once it is gone
// or destroyed, so code that needs a neighbour every frame does not search the object each time. It
// finds what GetComponent would: later components come after the remembered one.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Engine {

template <class T>
class SiblingRef {
public:
    T* Get(const GameObject& object) const {
        T* found = ref_.Get();
        if (!found || found->destroyRequested()) {
            found = object.GetComponent<T>();
            ref_ = Ref<T>(found);
        }
        return found;
    }

private:
    mutable Ref<T> ref_;
};

}  // namespace Engine
