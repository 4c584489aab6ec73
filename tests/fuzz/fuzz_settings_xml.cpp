// Any stored settings text gives a record or an error; the settings store
// loading it never fails and always leaves a readable "save" behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/settings/Helper.h"
#include "client/settings/SaveManager.h"
#include "engine/Log.h"
#include "engine/Storage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<gg::SaveState> read = gg::Helper::DeSerialize<gg::SaveState>(text, &error);
    if (read.has_value() == !error.empty()) std::abort();
    if (read) {
        const std::string written = gg::Helper::Serialize(*read);
        const std::optional<gg::SaveState> again = gg::Helper::DeSerialize<gg::SaveState>(written);
        if (!again || gg::Helper::Serialize(*again) != written) std::abort();
    }

    eng::MemoryKeyValueStore storage;
    eng::MemoryCredentialStore credentials;
    eng::Platform::Install(&storage, &credentials);
    storage.SetString(gg::SaveManager::kSaveKey, text);
    {
        gg::SaveManager manager;
        manager.Awake();
    }
    const std::optional<std::string> stored = storage.GetString(gg::SaveManager::kSaveKey);
    if (!stored || !gg::Helper::DeSerialize<gg::SaveState>(*stored)) std::abort();
    if (!read && !storage.HasKey(gg::SaveManager::kUnreadableKey)) std::abort();
    eng::Platform::Install(nullptr, nullptr);
    eng::Debug::Clear();  // the log keeps every line
    return 0;
}
