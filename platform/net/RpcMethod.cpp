#include "platform/net/RpcMethod.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace Net {

std::string RpcMethod::Signature() const { return fmt::format("({})", fmt::join(paramNames_, ", ")); }

bool RpcMethod::Accepts(const std::vector<Value>& args) const {
    if (args.size() != matchers_.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!matchers_[i](args[i])) return false;
    return true;
}

CallRefusal RpcMethod::CheckRule(const std::vector<Value>& args, const MessageInfo& info) const {
    return check_ ? check_(args, info) : CallRefusal::None;
}

void RpcMethod::Invoke(const std::vector<Value>& args, const MessageInfo& info) const {
    if (Engine::Component* c = receiver_.Get()) invoke_(*c, args, info);
}

}  // namespace Net
