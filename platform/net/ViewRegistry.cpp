/*
 * Keeps one handle per view id and hands out ids from an actor's block. The entry of a destroyed
 * view may stay in the map. Add and NextFreeId treat its id as free, and lookups give null for it.
 */
#include "platform/net/ViewRegistry.h"

#include "platform/net/NetworkView.h"
#include "platform/net/wire/Framing.h"

namespace Net {

bool ViewRegistry::Add(NetworkView& view) {
    auto& slot = views_[view.viewId()];
    if (slot && slot.Get() != &view) return false;
    slot = Engine::Ref<NetworkView>(view);
    return true;
}

void ViewRegistry::Remove(const NetworkView& view) {
    auto it = views_.find(view.viewId());
    // An entry whose view is gone is erased too, whichever view it held.
    if (it != views_.end() && (!it->second || it->second.Get() == &view)) views_.erase(it);
}

NetworkView* ViewRegistry::Find(std::int32_t viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : it->second.Get();
}

std::vector<Engine::Ref<NetworkView>> ViewRegistry::All() const {
    std::vector<Engine::Ref<NetworkView>> out;
    All(out);
    return out;
}

void ViewRegistry::All(std::vector<Engine::Ref<NetworkView>>& out) const {
    out.clear();
    for (const auto& [id, ref] : views_)
        if (ref) out.push_back(ref);
}

std::int32_t ViewRegistry::NextFreeId(std::int32_t actor) {
    constexpr std::int32_t kPerBlock = Wire::kViewIdsPerActor - 1;
    for (std::int32_t tries = 0; tries < kPerBlock; ++tries) {
        const std::int32_t n = nextNumber_;
        // Numbers run from 1 to kPerBlock: at n = kPerBlock the remainder is 0 and the next number
        // is 1, so 0 is never tried.
        nextNumber_ = n % kPerBlock + 1;
        const std::int32_t id = Wire::ViewIdOf(actor, n);
        if (!Find(id)) return id;
    }
    return 0;
}

}  // namespace Net
