// The client's views by id, and the numbering of the views this client creates in its own block.
// Views are held by handle, so a destroyed view simply stops being found.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/Ref.h"

namespace Net {

class NetworkView;

class ViewRegistry {
public:
    // False when a live view already holds the id.
    bool Add(NetworkView& view);
    // Only when the id still names this view.
    void Remove(const NetworkView& view);
    NetworkView* Find(std::int32_t viewId) const;
    // The live views, by id.
    std::vector<Engine::Ref<NetworkView>> All() const;
    // The same into `out` (cleared first), for a caller that keeps one list for its room.
    void All(std::vector<Engine::Ref<NetworkView>>& out) const;

    // The next id of `actor`'s block that no live view holds, counting on from the last one given
    // and wrapping; 0 when the block is full.
    std::int32_t NextFreeId(std::int32_t actor);
    // A new room: numbering starts again at the first id of the block.
    void RestartNumbering() { nextNumber_ = 1; }

private:
    std::map<std::int32_t, Engine::Ref<NetworkView>> views_;
    std::int32_t nextNumber_ = 1;
};

}  // namespace Net
