#pragma once
// The device key-value store of the browser: window.localStorage, every key
// under the prefix "gemguard:" so the game's keys never meet other pages' keys
// on the same origin. Reads and writes are synchronous, like the device store.
#include <optional>
#include <string>

#include "engine/Storage.h"

namespace gg::web {

class LocalStorageStore final : public eng::KeyValueStore {
public:
    bool HasKey(const std::string& key) const override;
    std::optional<std::string> GetString(const std::string& key) const override;
    // false when the browser refused the write (quota, storage disabled); the
    // stored value is then unchanged.
    bool SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
};

}  // namespace gg::web
