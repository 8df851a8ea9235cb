// A declared call used the wrong way does not compile. Built without a case, this file shows the
// right uses compile; each case is compiled by a test that expects the compiler's message.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RemoteCall.h"

namespace CallMisuse {

inline constexpr Net::RemoteCall<std::int32_t, std::string> kHit{"Hit", Net::Sender::Anyone};

struct Target : Engine::Component {
    void OnHit(std::int32_t, std::string) {}
    void OnHitWithBool(bool, std::string) {}
};

void UseTheCall(Net::NetworkView& view, Target& target) {
#if defined(ZZ_WRONG_ARGUMENT_TYPE)
    view.Send(kHit, Net::RpcTarget::All, 1.5, "a");
#elif defined(ZZ_WRONG_ARGUMENT_COUNT)
    view.Send(kHit, Net::RpcTarget::All, 1);
#elif defined(ZZ_WRONG_RECEIVER)
    view.Register(kHit, target, &Target::OnHitWithBool);
#else
    view.Send(kHit, Net::RpcTarget::All, 1, "a");
    view.Register(kHit, target, &Target::OnHit);
#endif
}

}  // namespace CallMisuse
