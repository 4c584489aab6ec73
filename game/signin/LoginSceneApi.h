#pragma once
// A start-up probe for developers: signs in with a fixed test id, reads the
// title's "GameVersion" and writes to the log whether this build is behind.
// It only logs; no scene of the game carries it.
#include <map>
#include <string>

#include "client/net/BackendService.h"
#include "engine/Component.h"

namespace gg {

class LoginSceneApi : public eng::Component {
public:
    static constexpr const char* kProbeId = "GettingStartedGuide";

    void Awake() override;

    void OnLoginSuccess(const LoginResult& login);
    void OnLoginFailure(const BackendError& error);
    void OnGetTitleDataSuccess(const std::map<std::string, std::string>& data);
    void OnGetTitleDataFailure(const BackendError& error);
};

}  // namespace gg
