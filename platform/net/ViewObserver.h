// A component that takes part in the serialization pass of the network view on its object: the
// controlling client writes its state, every other client reads it, in component order.
#pragma once

#include "platform/net/MessageInfo.h"

namespace Net {

class SerializeStream;

class ViewObserver {
public:
    virtual ~ViewObserver() = default;
    virtual void OnSerializeView(SerializeStream& stream, const MessageInfo& info) = 0;
};

}  // namespace Net
