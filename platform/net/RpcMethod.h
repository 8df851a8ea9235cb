// One remote-call receiver: a method of a component, bound by its wire name, with the parameter
// kinds taken from the method's own signature. A trailing `const MessageInfo&` parameter receives
// the sender. Arguments are checked against the parameters before the call; the method never sees
// a value of another kind.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/MessageInfo.h"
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

    const std::string& name() const { return name_; }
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
        m.matchers_ = {&ValueTraits<Param<I, A...>>::Matches...};
        m.paramNames_ = {ValueTraits<Param<I, A...>>::Name()...};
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
    std::vector<Matcher> matchers_;
    std::vector<std::string> paramNames_;
    Invoker invoke_;
};

}  // namespace Net
