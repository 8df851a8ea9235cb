// The resources of one world by path. An unknown path, or one holding another kind, gives null
// and a log line.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/EngineLog.h"
#include "platform/core/Resource.h"

namespace Engine {

class Resources {
public:
    explicit Resources(EngineLog& log) : log_(&log) {}

    // Replaces what the path held before.
    void Add(std::string path, std::shared_ptr<Resource> resource);
    bool Contains(std::string_view path) const { return items_.find(path) != items_.end(); }

    template <class T>
    std::shared_ptr<T> Load(std::string_view path) const {
        auto it = items_.find(path);
        if (it == items_.end()) {
            log_->Warning("no resource at '" + std::string(path) + "'");
            return nullptr;
        }
        auto typed = std::dynamic_pointer_cast<T>(it->second);
        if (!typed) log_->Warning("resource at '" + std::string(path) + "' is of another kind");
        return typed;
    }
    // Every path under a folder prefix ("Sounds/"), in path order.
    std::vector<std::string> PathsUnder(std::string_view prefix) const;

private:
    EngineLog* log_;
    std::map<std::string, std::shared_ptr<Resource>, std::less<>> items_;
};

}  // namespace Engine
