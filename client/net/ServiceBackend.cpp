/*
 * Adapts the menus' callback types to BackendService and drops the parts of an answer the menus do
 * not take, such as the login result. Every call first passes Refused and looks the service up
 * anew, so a service installed later is picked up without reinstalling this adapter.
 */
#include "client/net/ServiceBackend.h"

#include "client/net/BackendService.h"

namespace gg {

namespace {

// Returns true when the call must not go on; fail, if set, has then already run, before the menu's
// call returns.
bool Refused(const BackendCalls::Failure& fail) {
    if (BackendService::Instance()) return false;
    if (fail) {
        fail(MakeBackendError("No connection to the game service.",
                              "the backend client is not installed"));
    }
    return true;
}

}  // namespace

void ServiceBackend::LoginWithCustomId(const std::string& customId, bool createAccount, Done ok,
                                       Failure fail) {
    if (Refused(fail)) return;
    BackendService::Instance()->LoginWithCustomID(
        customId, createAccount,
        [ok](const LoginResult&) {
            if (ok) ok();
        },
        fail);
}

void ServiceBackend::UpdateDisplayName(const std::string& displayName, Done ok, Failure fail) {
    if (Refused(fail)) return;
    BackendService::Instance()->UpdateDisplayName(
        displayName,
        [ok](const std::string&) {
            if (ok) ok();
        },
        fail);
}

void ServiceBackend::GetTitleData(const std::vector<std::string>& keys, TitleData ok,
                                  Failure fail) {
    if (Refused(fail)) return;
    BackendService::Instance()->GetTitleData(
        keys, "",
        [ok](const std::map<std::string, std::string>& data) {
            if (ok) ok(data);
        },
        fail);
}

void ServiceBackend::ExecuteCloudFunction(const std::string& functionName,
                                          const nlohmann::json& params, Result ok, Failure fail) {
    if (Refused(fail)) return;
    // The two JSON types differ, so the parameters are converted through text. nlohmann::json
    // sorts its keys, so they are sent in that order and not as the caller inserted them: "data"
    // goes before "datas".
    BackendService::Instance()->ExecuteCloudFunction(
        functionName, nlohmann::ordered_json::parse(params.dump()), true,
        [ok](const CloudFunctionResult& result) {
            if (ok) ok(nlohmann::json::parse(result.value.dump()));
        },
        fail);
}

// The static instance outlives the call, so the installed pointer stays valid, and repeated calls
// install the same object.
void ServiceBackend::InstallForMenus() {
    static ServiceBackend backend;
    BackendCalls::Install(&backend);
}

}  // namespace gg
