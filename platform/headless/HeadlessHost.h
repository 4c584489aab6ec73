#pragma once
// The host of tests, tools and the battle simulator: stores under a data folder
// installed as the device's storage, sound recorded instead of played, and content
// loaded from the source tree. Frames are stepped by the caller.
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "platform/headless/FileStores.h"

namespace gg::headless {

class HeadlessHost {
public:
    // Installs the file stores of dataFolder as eng::Platform's storage.
    explicit HeadlessHost(const std::string& dataFolder);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    FileKeyValueStore& storage() { return storage_; }
    FileCredentialStore& credentials() { return credentials_; }

    // Loads every content file under contentFolder into the engine's assets; the
    // report lists the files that failed.
    static eng::AssetLoadReport LoadContent(eng::Engine& engine, const std::string& contentFolder);

private:
    FileKeyValueStore storage_;
    FileCredentialStore credentials_;
};

}  // namespace gg::headless
