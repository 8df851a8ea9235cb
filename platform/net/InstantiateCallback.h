// A component on a networked object's view object that wants to know when the object was created
// through the network (after its components woke); info.senderActor is the creator.
#pragma once

#include "platform/net/MessageInfo.h"

namespace Net {

class InstantiateCallback {
public:
    virtual ~InstantiateCallback() = default;
    virtual void OnNetworkInstantiate(const MessageInfo& info) = 0;
};

}  // namespace Net
