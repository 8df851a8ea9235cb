// One remote-call receiver: a method of a component, bound by its wire name, with the parameter
// kinds taken from the method's own signature and, when bound from a RemoteCall declaration, its
// sender rule. A trailing `const MessageInfo&` parameter receives the sender. Arguments are checked
// against the parameters before the call; the method never sees a value of another kind.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/RemoteCall.h"
#include "platform/net/Value.h"
#include "platform/net/ValueTraits.h"

namespace Net {

class RpcMethod {
public:
    template <class C, class... A>
    static RpcMethod Bind(std::string name, C& component, void (C::*method)(A...)) {
        static_assert(std::is_base_of_v<Engine::Component, C>, "remote calls are methods of components");
        constexpr bool withInfo = LastIsInfo<A...>();
        constexpr std::size_t count = sizeof...(A) - (withInfo ? 1 : 0);
        return BindParams<C, withInfo, A...>(std::move(name), component, method,
                                             std::make_index_sequence<count>{});
    }

    // The same, with the sender rule of the call's declaration.
    template <class C, class... A, class... P>
    static RpcMethod Bind(const RemoteCall<A...>& call, C& component, void (C::*method)(P...)) {
        static_assert(Receives<std::tuple<A...>, P...>(),
                      "the receiver's parameters must be the call's declared types, in order, with an "
                      "optional trailing const Net::MessageInfo&");
        RpcMethod m = Bind(std::string(call.name), component, method);
        m.sender_ = call.rule.who;
        if (const SenderCheck<A...> check = call.rule.check)
            m.check_ = [check](const std::vector<Value>& args, const MessageInfo& info) {
                return [&]<std::size_t... I>(std::index_sequence<I...>) {
                    return check(info, ValueTraits<A>::Get(args[I])...);
                }(std::index_sequence_for<A...>{});
            };
        return m;
    }

    const std::string& name() const { return name_; }
    Sender sender() const { return sender_; }
    // The declaration's rule function on arguments that passed Accepts; None without one.
    CallRefusal CheckRule(const std::vector<Value>& args, const MessageInfo& info) const;
    // Null once the receiving component is gone.
    Engine::Component* receiver() const { return receiver_.Get(); }
    // The parameter kinds, e.g. "(int, bool)".
    std::string Signature() const;
    bool Accepts(const std::vector<Value>& args) const;
    // Calls the method; the arguments must have passed Accepts.
    void Invoke(const std::vector<Value>& args, const MessageInfo& info) const;

private:
    using Matcher = bool (*)(const Value&);
    using Invoker = std::function<void(Engine::Component&, const std::vector<Value>&, const MessageInfo&)>;
    using Checker = std::function<CallRefusal(const std::vector<Value>&, const MessageInfo&)>;

    // P... are exactly the declared types (by value or const reference), plus an optional trailing
    // const MessageInfo&.
    template <class Declared, class... P>
    static constexpr bool Receives() {
        if constexpr (LastIsInfo<P...>())
            return std::is_same_v<std::tuple<std::remove_cvref_t<P>...>,
                                  decltype(std::tuple_cat(std::declval<Declared>(),
                                                          std::tuple<MessageInfo>{}))>;
        else
            return std::is_same_v<std::tuple<std::remove_cvref_t<P>...>, Declared>;
    }

    template <class... A>
    static constexpr bool LastIsInfo() {
        if constexpr (sizeof...(A) == 0)
            return false;
        else
            return std::is_same_v<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>,
                                  const MessageInfo&>;
    }
    template <std::size_t I, class... A>
    using Param = std::decay_t<std::tuple_element_t<I, std::tuple<A...>>>;

    template <class C, bool withInfo, class... A, std::size_t... I>
    static RpcMethod BindParams(std::string name, C& component, void (C::*method)(A...),
                                std::index_sequence<I...>) {
        RpcMethod m;
        m.name_ = std::move(name);
        m.receiver_ = Engine::Ref<Engine::Component>(component);
        // The same for every method of these parameter kinds: made once, shared by every binding.
        static const std::array<Matcher, sizeof...(I)> matchers{&ValueTraits<Param<I, A...>>::Matches...};
        static const std::array<std::string, sizeof...(I)> paramNames{ValueTraits<Param<I, A...>>::Name()...};
        m.matchers_ = matchers;
        m.paramNames_ = paramNames;
        m.invoke_ = [method](Engine::Component& c, const std::vector<Value>& args, const MessageInfo& info) {
            C& self = static_cast<C&>(c);
            if constexpr (withInfo)
                (self.*method)(ValueTraits<Param<I, A...>>::Get(args[I])..., info);
            else
                (self.*method)(ValueTraits<Param<I, A...>>::Get(args[I])...);
            (void)args;
            (void)info;
        };
        return m;
    }

    std::string name_;
    Engine::Ref<Engine::Component> receiver_;
    std::span<const Matcher> matchers_;
    std::span<const std::string> paramNames_;
    Invoker invoke_;
    Sender sender_ = Sender::Anyone;
    Checker check_;
};

}  // namespace Net
