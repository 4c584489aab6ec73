#pragma once
// The protected credential store of the browser.
//
// The page keeps credentials in IndexedDB, each value encrypted with AES-GCM
// under a key the page generated as non-extractable (its bytes can never be read
// by script, only used); the key itself is a CryptoKey object in IndexedDB.
// WebCrypto is asynchronous while this interface is not, so:
//   - before the game starts, the page decrypts every stored value and hands
//     them over with Preload(); reads are then answered from memory;
//   - Set and Erase change memory at once and queue the encrypted write (or the
//     delete) on the page, which applies queued operations strictly in order,
//     so the last call for a key is what ends up stored.
// Values are never logged, never put in the key-value store and never sent to
// the page's automation interface.
#include <map>
#include <optional>
#include <string>

#include "engine/Storage.h"

namespace gg::web {

class WebCredentialStore final : public eng::CredentialStore {
public:
    std::optional<std::string> Get(const std::string& key) const override;
    // The value serves this session in any case; returns false when the browser
    // has no durable protected storage (no WebCrypto or IndexedDB, e.g. a page
    // not served from a secure origin), so the value will not outlive the page.
    bool Set(const std::string& key, const std::string& value) override;
    void Erase(const std::string& key) override;

    // The page's decrypted values, before the game starts.
    void Preload(const std::string& key, const std::string& value) { values_[key] = value; }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace gg::web
