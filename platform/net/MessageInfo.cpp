/*
 * Passes a receiver's refusal to the addressed view, if one is set.
 */
#include "platform/net/MessageInfo.h"

#include "platform/net/NetworkView.h"

namespace Net {

void MessageInfo::Refuse(CallRefusal reason, std::string_view detail) const {
    if (view) view->RefuseCall(*this, reason, detail);
}

}  // namespace Net
