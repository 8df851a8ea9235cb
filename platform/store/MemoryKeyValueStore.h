// A key-value store that lives only as long as its object: the default of every world, and what
// bots and extra headless clients use so that they never touch the player's file.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/store/KeyValueStore.h"

namespace Engine {

class MemoryKeyValueStore final : public KeyValueStore {
public:
    std::optional<StoredValue> Find(std::string_view key) override;
    void Set(std::string_view key, const StoredValue& value) override;
    void Delete(std::string_view key) override;

private:
    std::map<std::string, StoredValue, std::less<>> values_;
};

}  // namespace Engine
