// Callback<Args...>: an event handler taking zero to six arguments, like a delegate without result.
// A handler is built from one of:
//   - an object of the world (a component or a game object) and one of its member functions;
//   - a plain function;
//   - an object of the world, a key and an action (for a lambda), the key naming the operation.
// Two handlers are equal when they call the same operation on the same object. A handler that
// belongs to an object of the world holds it by Engine::Ref and is skipped once it is destroyed.
// A default-constructed handler is empty, like a null delegate.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace Quorvel::Client::Game::Common {

namespace detail {

// "bool", "PropType", "string": the type's name without its namespaces.
std::string ShortTypeName(const std::type_info& type);

// A handler parameter P takes the argument type A when it is A or const A&.
template <class P>
struct Rejected {};
template <class P>
struct ParameterOf {
    using type = P;
};
template <class P>
struct ParameterOf<const P&> {
    using type = P;
};
template <class P>
struct ParameterOf<P&> {
    using type = Rejected<P>;
};
template <class P>
struct ParameterOf<P&&> {
    using type = Rejected<P>;
};
template <class Params, class Args>
inline constexpr bool kTakes = false;
template <class... P, class... A>
inline constexpr bool kTakes<std::tuple<P...>, std::tuple<A...>> =
    std::is_same_v<std::tuple<typename ParameterOf<P>::type...>, std::tuple<A...>>;

}  // namespace detail

template <class... Args>
class Callback {
    static_assert(sizeof...(Args) <= 6, "a handler takes at most six arguments");
    static_assert((std::is_same_v<Args, std::remove_cvref_t<Args>> && ...),
                  "handler argument types are plain types; handlers may take them by const reference");

    template <class... P>
    static constexpr bool kTakes = detail::kTakes<std::tuple<P...>, std::tuple<Args...>>;

public:
    using Action = std::function<void(const Args&...)>;

    Callback() = default;

    template <class C, class... P>
        requires std::derived_from<C, Engine::Object> && kTakes<P...>
    Callback(std::type_identity_t<C>& owner, void (C::*method)(P...)) {
        if (method) Bind(owner, std::make_shared<MemberCall<C, void (C::*)(P...)>>(method));
    }

    template <class C, class... P>
        requires std::derived_from<C, Engine::Object> && kTakes<P...>
    Callback(std::type_identity_t<C>& owner, void (C::*method)(P...) const) {
        if (method) Bind(owner, std::make_shared<MemberCall<C, void (C::*)(P...) const>>(method));
    }

    template <class... P>
        requires kTakes<P...>
    Callback(void (*function)(P...)) {
        if (function) operation_ = std::make_shared<FunctionCall<P...>>(function);
    }

    Callback(Engine::Object& owner, std::string key, Action action) {
        if (action) Bind(owner, std::make_shared<KeyedCall>(std::move(key), std::move(action)));
    }

    bool empty() const { return !operation_; }
    explicit operator bool() const { return !empty(); }
    // False once the object the handler calls was destroyed.
    bool IsAlive() const { return !owned_ || owner_.IsValid(); }

    // Runs the operation, unless the handler is empty or its object was destroyed.
    void operator()(const Args&... args) const {
        if (!operation_) return;
        Engine::Object* target = owner_.Get();
        if (owned_ && !target) return;
        operation_->Call(target, args...);
    }

    friend bool operator==(const Callback& a, const Callback& b) {
        if (!a.operation_ || !b.operation_) return a.operation_ == b.operation_;
        return a.ownerId_ == b.ownerId_ && a.operation_->Same(*b.operation_);
    }

    // The short name of this handler type: "Callback", "Callback<bool>", "Callback<int, string>".
    static const std::string& TypeName() {
        static const std::string name = [] {
            std::string text = "Callback";
            if constexpr (sizeof...(Args) > 0) {
                std::string separator = "<";
                ((text += separator + detail::ShortTypeName(typeid(Args)), separator = ", "), ...);
                text += ">";
            }
            return text;
        }();
        return name;
    }

private:
    struct Operation {
        virtual ~Operation() = default;
        // target is the handler's object, or null for a plain function.
        virtual void Call(Engine::Object* target, const Args&... args) const = 0;
        virtual bool Same(const Operation& other) const = 0;
    };

    template <class C, class Method>
    struct MemberCall final : Operation {
        explicit MemberCall(Method m) : method(m) {}
        void Call(Engine::Object* target, const Args&... args) const override {
            (static_cast<C*>(target)->*method)(args...);
        }
        bool Same(const Operation& other) const override {
            const auto* o = dynamic_cast<const MemberCall*>(&other);
            return o && o->method == method;
        }
        Method method;
    };

    template <class... P>
    struct FunctionCall final : Operation {
        explicit FunctionCall(void (*f)(P...)) : function(f) {}
        void Call(Engine::Object*, const Args&... args) const override { function(args...); }
        bool Same(const Operation& other) const override {
            const auto* o = dynamic_cast<const FunctionCall*>(&other);
            return o && o->function == function;
        }
        void (*function)(P...);
    };

    struct KeyedCall final : Operation {
        KeyedCall(std::string k, Action a) : key(std::move(k)), action(std::move(a)) {}
        void Call(Engine::Object*, const Args&... args) const override { action(args...); }
        bool Same(const Operation& other) const override {
            const auto* o = dynamic_cast<const KeyedCall*>(&other);
            return o && o->key == key;
        }
        std::string key;
        Action action;
    };

    // Who the handler belongs to, fixed when it is built: equality must not change when the
    // object is destroyed (every destroyed handle reads null).
    struct OwnerId {
        const Engine::World* world = nullptr;
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;
        bool operator==(const OwnerId&) const = default;
    };

    void Bind(Engine::Object& owner, std::shared_ptr<const Operation> operation) {
        owned_ = true;
        owner_ = Engine::Ref<Engine::Object>(owner);
        ownerId_ = {&owner.world(), owner.slot(), owner.generation()};
        operation_ = std::move(operation);
    }

    std::shared_ptr<const Operation> operation_;
    Engine::Ref<Engine::Object> owner_;
    OwnerId ownerId_;
    bool owned_ = false;
};

}  // namespace Quorvel::Client::Game::Common
