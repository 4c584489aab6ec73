#include "platform/headless/HeadlessHost.h"

namespace gg::headless {

HeadlessHost::HeadlessHost(const std::string& dataFolder)
    : storage_(dataFolder, "prefs"), credentials_(dataFolder, "credentials") {
    eng::Platform::Install(&storage_, &credentials_);
}

HeadlessHost::~HeadlessHost() {
    // Back to the in-memory stores only if ours are still the installed ones.
    if (&eng::Platform::Storage() == &storage_ || &eng::Platform::Credentials() == &credentials_) {
        eng::Platform::Install(nullptr, nullptr);
    }
}

eng::AssetLoadReport HeadlessHost::LoadContent(eng::Engine& engine,
                                               const std::string& contentFolder) {
    return engine.assets().LoadDirectory(contentFolder);
}

}  // namespace gg::headless
