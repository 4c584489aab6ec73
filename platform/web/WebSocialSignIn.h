#pragma once
// Social sign-in in the browser: the page opens the provider's sign-in page in
// a window of its own (the server's development provider page where it is on)
// and hands back the credential it gives; a returning player's automatic
// sign-in asks the provider without a window, as providers do for a session
// they still hold.
#include <map>

#include "client/net/SocialSignIn.h"

namespace gg::web {

class WebSocialSignIn final : public SocialSignIn {
public:
    DevicePlatform Platform() const override;
    bool Supports(SocialProvider provider) const override;
    void SignIn(SocialProvider provider, bool interactive, Done done) override;
    void GetAppleCredentialState(const std::string& userId, StateDone done) override;

    // From the page: outcome 0 signed in, 1 cancelled, 2 failed.
    void Complete(long long id, int outcome, SocialSignInResult result);

private:
    long long Start(SocialProvider provider, bool interactive, Done done);
    long long lastId_ = 0;
    std::map<long long, Done> pending_;
};

WebSocialSignIn& TheWebSocialSignIn();

}  // namespace gg::web
