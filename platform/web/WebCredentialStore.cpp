#include "platform/web/WebCredentialStore.h"

#include <emscripten.h>

namespace {

// 1 when the page's protected storage is available and the write was queued.
// clang-format off
EM_JS(int, gg_cred_put, (const char* key, const char* value), {
    var host = Module["ggHost"];
    if (!host || !host.credentials || !host.credentials.available()) return 0;
    host.credentials.put(UTF8ToString(key), UTF8ToString(value));
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, gg_cred_erase, (const char* key), {
    var host = Module["ggHost"];
    if (host && host.credentials) host.credentials.erase(UTF8ToString(key));
});
// clang-format on

}  // namespace

namespace gg::web {

std::optional<std::string> WebCredentialStore::Get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool WebCredentialStore::Set(const std::string& key, const std::string& value) {
    values_[key] = value;
    return gg_cred_put(key.c_str(), value.c_str()) != 0;
}

void WebCredentialStore::Erase(const std::string& key) {
    values_.erase(key);
    gg_cred_erase(key.c_str());
}

}  // namespace gg::web
