/*
 * Runs a chain of two backend calls and logs how it went: Awake signs in, a successful sign-in
 * asks for the title data, and the answer is compared with the version of this build. A failure at
 * either step is logged and ends the chain.
 */
#include "game/signin/LoginSceneApi.h"

#include "client/net/BackendCall.h"
#include "client/net/Callbacks.h"
#include "client/net/CloudFunctions.h"
#include "engine/Log.h"
#include "model/Utils.h"

namespace gg {

void LoginSceneApi::Awake() {
    // One callback serves both a refusal by BackendOrRefuse and a failed request.
    const ErrorCallback onError = WhileAlive(this, &LoginSceneApi::OnLoginFailure);
    if (BackendService* backend = BackendOrRefuse("/api/login/custom", onError)) {
        backend->LoginWithCustomID(kProbeId, true, WhileAlive(this, &LoginSceneApi::OnLoginSuccess),
                                   onError);
    }
}

void LoginSceneApi::OnLoginSuccess(const LoginResult&) {
    eng::Debug::Log("Congratulations, you made your first successful API call!");
    const ErrorCallback onError = WhileAlive(this, &LoginSceneApi::OnGetTitleDataFailure);
    if (BackendService* backend = BackendOrRefuse("/api/titledata", onError, "the title data")) {
        backend->GetTitleData({"GameVersion"}, "",
                              WhileAlive(this, &LoginSceneApi::OnGetTitleDataSuccess), onError);
    }
}

void LoginSceneApi::OnLoginFailure(const BackendError& error) {
    eng::Debug::Log("Something went wrong with your first API call.  :(");
    eng::Debug::Log("Here's some debug information:");
    eng::Debug::Log(error.report);
}

void LoginSceneApi::OnGetTitleDataSuccess(const std::map<std::string, std::string>& data) {
    auto it = data.find("GameVersion");
    // A missing entry becomes "-1". The comparison is on text and for equality, so a newer build
    // than the title's is reported as well.
    const std::string version = it == data.end() ? "-1" : it->second;
    if (version != std::to_string(Utils::AppVersion)) eng::Debug::Log("Need update game");
}

void LoginSceneApi::OnGetTitleDataFailure(const BackendError& error) {
    LogBackendError("OnGetTitleDataFailure", error);
}

}  // namespace gg
