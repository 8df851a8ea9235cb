// One remote-call receiver: a method of a component, bound by its wire name, with the parameter
// kinds taken from the method's own signature and, when bound from a RemoteCall declaration, its
// sender rule. A trailing `const MessageInfo&` parameter receives the sender. Arguments are checked
// against the parameters before the call; the method never sees a value of another kind.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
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
        return BindShape(name, component, method, Sender::Anyone, nullptr);
    }

    // The same, with the sender rule of the call's declaration.
    template <class C, class... A, class... P>
    static RpcMethod Bind(const RemoteCall<A...>& call, C& component, void (C::*method)(P...)) {
        static_assert(Receives<std::tuple<A...>, P...>(),
                      "the receiver's parameters must be the call's declared types, in order, with an "
                      "optional trailing const Net::MessageInfo&");
        return BindShape(call.name, component, method, call.rule.who, call.rule.check);
    }

    const std::string& name() const { return shape_->name; }
    Sender sender() const { return shape_->sender; }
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

    // What every binding of one method under one name and rule has in common: made once per
    // process and shared, read-only, by every view that binds it (a room has a copy of each
    // character and prop in every client).
    struct Shape {
        std::string name;
        std::span<const Matcher> matchers;
        std::span<const std::string> paramNames;
        Invoker invoke;
        Sender sender = Sender::Anyone;
        Checker check;
    };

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

    // `rule` is the declaration's SenderCheck, or nullptr.
    template <class C, class... A, class Rule>
    static RpcMethod BindShape(std::string_view name, C& component, void (C::*method)(A...), Sender sender,
                               Rule rule) {
        static_assert(std::is_base_of_v<Engine::Component, C>, "remote calls are methods of components");
        RpcMethod m;
        m.shape_ = &ShapeOf(name, method, sender, rule);
        m.receiver_ = Engine::Ref<Engine::Component>(component);
        return m;
    }

    // The one shape of each method, name and rule in the process, found under a lock as worlds
    // may be built on several threads.
    template <class C, class... A, class Rule>
    static const Shape& ShapeOf(std::string_view name, void (C::*method)(A...), Sender sender, Rule rule) {
        struct Kept {
            void (C::*method)(A...);
            Sender sender;
            Rule rule;
            std::unique_ptr<const Shape> shape;
        };
        static std::mutex lock;
        static std::vector<Kept> kept;
        const std::lock_guard guard(lock);
        for (const Kept& k : kept)
            if (k.method == method && k.sender == sender && k.rule == rule && k.shape->name == name)
                return *k.shape;
        constexpr bool withInfo = LastIsInfo<A...>();
        constexpr std::size_t count = sizeof...(A) - (withInfo ? 1 : 0);
        auto shape = std::make_unique<Shape>(
            MakeShape<C, withInfo, A...>(method, std::make_index_sequence<count>{}));
        shape->name = std::string(name);
        shape->sender = sender;
        if constexpr (!std::is_null_pointer_v<Rule>) shape->check = CheckerOf(rule);
        kept.push_back({method, sender, rule, std::move(shape)});
        return *kept.back().shape;
    }

    template <class C, bool withInfo, class... A, std::size_t... I>
    static Shape MakeShape(void (C::*method)(A...), std::index_sequence<I...>) {
        Shape shape;
        // The same for every method of these parameter kinds: made once, shared by every shape.
        static const std::array<Matcher, sizeof...(I)> matchers{&ValueTraits<Param<I, A...>>::Matches...};
        static const std::array<std::string, sizeof...(I)> paramNames{ValueTraits<Param<I, A...>>::Name()...};
        shape.matchers = matchers;
        shape.paramNames = paramNames;
        shape.invoke = [method](Engine::Component& c, const std::vector<Value>& args,
                                const MessageInfo& info) {
            C& self = static_cast<C&>(c);
            if constexpr (withInfo)
                (self.*method)(ValueTraits<Param<I, A...>>::Get(args[I])..., info);
            else
                (self.*method)(ValueTraits<Param<I, A...>>::Get(args[I])...);
            (void)args;
            (void)info;
        };
        return shape;
    }

    template <class... A>
    static Checker CheckerOf(SenderCheck<A...> check) {
        if (!check) return {};
        return [check](const std::vector<Value>& args, const MessageInfo& info) {
            return [&]<std::size_t... I>(std::index_sequence<I...>) {
                return check(info, ValueTraits<A>::Get(args[I])...);
            }(std::index_sequence_for<A...>{});
        };
    }

    const Shape* shape_ = nullptr;
    Engine::Ref<Engine::Component> receiver_;
};

}  // namespace Net
