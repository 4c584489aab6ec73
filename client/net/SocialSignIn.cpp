/*
 * Keeps the one installed sign-in and falls back to a built-in one that supports no provider and
 * answers at once with an error.
 */
#include "client/net/SocialSignIn.h"

namespace gg {

namespace {

class NoSocialSignIn final : public SocialSignIn {
public:
    bool Supports(SocialProvider) const override { return false; }
    void SignIn(SocialProvider, bool, Done done) override {
        SocialSignInResult result;
        result.errorCode = "0";
        result.errorText = "no social sign-in on this device";
        if (done) done(result);
    }
};

// A local static, so it exists on first use even during the start-up of other code.
std::unique_ptr<SocialSignIn>& Installed() {
    static std::unique_ptr<SocialSignIn> installed;
    return installed;
}

}  // namespace

const char* ProviderName(SocialProvider provider) {
    switch (provider) {
        case SocialProvider::Facebook:
            return "facebook";
        case SocialProvider::Google:
            return "google";
        case SocialProvider::Apple:
            return "apple";
    }
    return "";
}

// The answer for implementations that do not override it; done runs before the call returns.
void SocialSignIn::GetAppleCredentialState(const std::string&, StateDone done) {
    SocialSignInResult why;
    why.errorCode = "0";
    why.errorText = "no Apple sign-in on this device";
    if (done) done(false, AppleCredentialState::NotFound, why);
}

SocialSignIn& SocialSignIn::Current() {
    static NoSocialSignIn none;
    return Installed() ? *Installed() : none;
}

// Destroys the previous sign-in, so a reference from Current must not be kept across this call.
// Installing null brings the fallback back.
void SocialSignIn::Install(std::unique_ptr<SocialSignIn> signIn) {
    Installed() = std::move(signIn);
}

}  // namespace gg
