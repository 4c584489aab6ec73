#include "client/net/BackendCalls.h"

#include "client/net/ClientTexts.h"

namespace gg {

namespace {

class NoBackend final : public BackendCalls {
public:
    void LoginWithCustomId(const std::string&, bool, Done, Failure fail) override { Refuse(fail); }
    void UpdateDisplayName(const std::string&, Done, Failure fail) override { Refuse(fail); }
    void ExecuteCloudFunction(const std::string& name, const nlohmann::json&, Result,
                              Failure fail) override {
        Refuse(fail, name);
    }

private:
    // The failure callback runs before the request returns, and an empty callback is skipped.
    static void Refuse(const Failure& fail, const std::string& what = "log-in") {
        if (fail) {
            fail(MakeBackendError(BackendClientText(clienttext::kNoConnection),
                                  "no backend installed for " + what));
        }
    }
};

NoBackend& Fallback() {
    static NoBackend none;
    return none;
}

// Not owned: the installed backend must outlive its use, and installing nullptr brings the
// fallback back.
BackendCalls* installed = nullptr;

}  // namespace

void BackendCalls::GetTitleData(const std::vector<std::string>&, TitleData, Failure fail) {
    if (fail)
        fail(MakeBackendError(BackendClientText(clienttext::kNoConnection), "no title data here"));
}

BackendCalls& BackendCalls::Current() {
    return installed ? *installed : Fallback();
}

void BackendCalls::Install(BackendCalls* backend) {
    installed = backend;
}

BackendError MakeBackendError(std::string errorMessage, std::string report) {
    BackendError e;
    e.errorMessage = std::move(errorMessage);
    e.report = std::move(report);
    return e;
}

// A JSON string comes back without its quotes, null becomes empty text, and other values are
// written as JSON, so {"a":1} stays {"a":1}.
std::string ResultText(const nlohmann::json& result) {
    if (result.is_string()) return result.get<std::string>();
    if (result.is_null()) return std::string();
    return result.dump();
}

}  // namespace gg
