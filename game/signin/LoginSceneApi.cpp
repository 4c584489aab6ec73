#include "game/signin/LoginSceneApi.h"

#include "client/net/BackendCall.h"
#include "client/net/Callbacks.h"
#include "model/Utils.h"
#include "engine/Log.h"

namespace gg {

void LoginSceneApi::Awake() {
    BackendCalls::Current().LoginWithCustomId(kProbeId, true,
                                              WhileAlive(this, &LoginSceneApi::OnLoginSuccess),
                                              WhileAlive(this, &LoginSceneApi::OnLoginFailure));
}

void LoginSceneApi::OnLoginSuccess() {
    eng::Debug::Log("Congratulations, you made your first successful API call!");
    eng::Ref<LoginSceneApi> self(this);
    BackendCalls::Current().GetTitleData(
        {"GameVersion"},
        [self](const std::map<std::string, std::string>& data) {
            if (LoginSceneApi* c = self.get()) c->OnGetTitleDataSuccess(data);
        },
        WhileAlive(this, &LoginSceneApi::OnGetTitleDataFailure));
}

void LoginSceneApi::OnLoginFailure(const BackendError& error) {
    eng::Debug::Log("Something went wrong with your first API call.  :(");
    eng::Debug::Log("Here's some debug information:");
    eng::Debug::Log(error.report);
}

void LoginSceneApi::OnGetTitleDataSuccess(const std::map<std::string, std::string>& data) {
    auto it = data.find("GameVersion");
    const std::string version = it == data.end() ? "-1" : it->second;
    if (version != std::to_string(Utils::AppVersion)) eng::Debug::Log("Need update game");
}

void LoginSceneApi::OnGetTitleDataFailure(const BackendError& error) {
    LogBackendError("OnGetTitleDataFailure", error);
}

}  // namespace gg
