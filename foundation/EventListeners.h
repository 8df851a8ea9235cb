// The combined handler of one event id, as the event center keeps it. Internal to the event center.
// The list is immutable once built: adding or removing makes a new one, so a broadcast that holds
// the list it started with is not disturbed by listeners that come or go while it runs.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/Callback.h"

namespace Quorvel::Client::Game::Common {

class EventListenersBase {
public:
    virtual ~EventListenersBase() = default;
    virtual const std::type_info& handlerType() const = 0;
    virtual const std::string& handlerTypeName() const = 0;
    virtual bool empty() const = 0;
};

template <class... Args>
class EventListeners final : public EventListenersBase {
public:
    using Handler = Callback<Args...>;
    using List = std::vector<Handler>;

    const std::type_info& handlerType() const override { return typeid(Handler); }
    const std::string& handlerTypeName() const override { return Handler::TypeName(); }
    bool empty() const override { return handlers_->empty(); }

    void Add(const Handler& handler) {
        auto next = std::make_shared<List>(*handlers_);
        next->push_back(handler);
        handlers_ = std::move(next);
    }
    // Removes the last occurrence of an equal handler; nothing if there is none.
    void Remove(const Handler& handler) {
        const auto found = std::find(handlers_->rbegin(), handlers_->rend(), handler);
        if (found == handlers_->rend()) return;
        auto next = std::make_shared<List>(*handlers_);
        next->erase(next->begin() + (std::distance(found, handlers_->rend()) - 1));
        handlers_ = std::move(next);
    }
    std::shared_ptr<const List> Snapshot() const { return handlers_; }

private:
    std::shared_ptr<const List> handlers_ = std::make_shared<const List>();
};

}  // namespace Quorvel::Client::Game::Common
