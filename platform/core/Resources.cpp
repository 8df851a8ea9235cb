#include "platform/core/Resources.h"

namespace Engine {

void Resources::Add(std::string path, std::shared_ptr<Resource> resource) {
    // A resource shared by several worlds is registered under the same path in each: written once.
    if (resource && resource->path_ != path) resource->path_ = path;
    items_[std::move(path)] = std::move(resource);
}

std::vector<std::string> Resources::PathsUnder(std::string_view prefix) const {
    std::vector<std::string> out;
    for (auto it = items_.lower_bound(prefix); it != items_.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

}  // namespace Engine
