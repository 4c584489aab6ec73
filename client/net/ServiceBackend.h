#pragma once
// The menu screens' backend calls carried by the game's backend client
// (BackendService::Instance()); answers arrive when the host pumps it.
#include "client/net/BackendCalls.h"

namespace gg {

class ServiceBackend final : public BackendCalls {
public:
    void LoginWithCustomId(const std::string& customId, bool createAccount, Done ok,
                           Failure fail) override;
    void UpdateDisplayName(const std::string& displayName, Done ok, Failure fail) override;
    void GetTitleData(const std::vector<std::string>& keys, TitleData ok, Failure fail) override;
    void ExecuteCloudFunction(const std::string& functionName, const nlohmann::json& params,
                              Result ok, Failure fail) override;

    // Installs one shared instance as the menus' backend.
    static void InstallForMenus();
};

}  // namespace gg
