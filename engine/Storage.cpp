/*
 * Hands out the current stores through one function-local static, built on first use with its
 * pointers on its own in-memory stores.
 */
#include "engine/Storage.h"

namespace eng {
namespace {
struct Installed {
    MemoryKeyValueStore memoryStorage;
    MemoryCredentialStore memoryCredentials;
    KeyValueStore* storage = &memoryStorage;
    CredentialStore* credentials = &memoryCredentials;
};
Installed& Current() {
    static Installed installed;
    return installed;
}
}  // namespace

KeyValueStore& Platform::Storage() {
    return *Current().storage;
}
CredentialStore& Platform::Credentials() {
    return *Current().credentials;
}
// Takes no ownership, so installed stores must outlive their use. Null selects the in-memory store
// again.
void Platform::Install(KeyValueStore* storage, CredentialStore* credentials) {
    Installed& c = Current();
    c.storage = storage ? storage : &c.memoryStorage;
    c.credentials = credentials ? credentials : &c.memoryCredentials;
}

}  // namespace eng
