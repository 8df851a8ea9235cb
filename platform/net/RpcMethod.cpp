/*
 * Checks a call's arguments against the shared shape, applies its sender rule and runs the method
 * on the bound component.
 */
#include "platform/net/RpcMethod.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace Net {

std::string RpcMethod::Signature() const { return fmt::format("({})", fmt::join(shape_->paramNames, ", ")); }

bool RpcMethod::Accepts(const std::vector<Value>& args) const {
    // Compared first because the loop indexes matchers by argument: a longer list would read past
    // the span's end.
    if (args.size() != shape_->matchers.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!shape_->matchers[i](args[i])) return false;
    return true;
}

CallRefusal RpcMethod::CheckRule(const std::vector<Value>& args, const MessageInfo& info) const {
    return shape_->check ? shape_->check(args, info) : CallRefusal::None;
}

void RpcMethod::Invoke(const std::vector<Value>& args, const MessageInfo& info) const {
    if (Engine::Component* c = receiver_.Get()) shape_->invoke(*c, args, info);
}

}  // namespace Net
