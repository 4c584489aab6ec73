#include "platform/web/LocalStorageStore.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// Returns a malloc'ed UTF-8 copy of the value, or 0 when the key is absent or
// storage cannot be read.
// clang-format off
EM_JS(char*, gg_ls_get, (const char* key), {
    try {
        var v = window.localStorage.getItem("gemguard:" + UTF8ToString(key));
        if (v == null) return 0;
        var n = lengthBytesUTF8(v) + 1;
        var p = _malloc(n);
        stringToUTF8(v, p, n);
        return p;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, gg_ls_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem("gemguard:" + UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(void, gg_ls_delete, (const char* key), {
    try {
        window.localStorage.removeItem("gemguard:" + UTF8ToString(key));
    } catch (e) {
    }
});
// clang-format on

}  // namespace

namespace gg::web {

bool LocalStorageStore::HasKey(const std::string& key) const {
    return GetString(key).has_value();
}

std::optional<std::string> LocalStorageStore::GetString(const std::string& key) const {
    char* p = gg_ls_get(key.c_str());
    if (!p) return std::nullopt;
    std::string value(p);
    std::free(p);
    return value;
}

bool LocalStorageStore::SetString(const std::string& key, const std::string& value) {
    return gg_ls_set(key.c_str(), value.c_str()) != 0;
}

void LocalStorageStore::DeleteKey(const std::string& key) {
    gg_ls_delete(key.c_str());
}

}  // namespace gg::web
