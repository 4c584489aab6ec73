#pragma once
// The device's sign-in with the social providers (the Facebook log-in library,
// the Android games service for Google, Sign in with Apple) behind one
// interface. A host installs its own; until then nothing is supported and every
// sign-in fails with a message. Results arrive on the main thread between
// frames, exactly once per request.
//
// The credential has each provider's own form: Facebook a user access token,
// Google a server auth code, Apple an identity token (with the Apple user id).
#include <functional>
#include <memory>
#include <string>

namespace gg {

enum class SocialProvider { Facebook, Google, Apple };
// "facebook", "google", "apple": the backend's names.
const char* ProviderName(SocialProvider provider);

// The device the game runs on, as far as the sign-in cares: a browser counts as
// Other, a browser on an Android phone as Android.
enum class DevicePlatform { Other, Android, IOS };

struct SocialSignInResult {
    enum class Outcome { SignedIn, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    std::string credential;
    std::string userId;  // Apple's user id
    // Failures: the library's code and text.
    std::string errorCode;
    std::string errorText;
};

// Apple's word on a stored user id.
enum class AppleCredentialState { Revoked, Authorized, NotFound, Transferred };

class SocialSignIn {
public:
    using Done = std::function<void(const SocialSignInResult&)>;
    // ok false: the state could not be asked (code and text say why). A fresh
    // credential comes along when the device has one for the user.
    using StateDone =
        std::function<void(bool ok, AppleCredentialState state, const SocialSignInResult& fresh)>;

    virtual ~SocialSignIn() = default;

    virtual DevicePlatform Platform() const { return DevicePlatform::Other; }
    virtual bool Supports(SocialProvider provider) const = 0;
    // interactive false: only what the provider grants without asking the
    // player (a returning player's automatic sign-in); otherwise it fails.
    virtual void SignIn(SocialProvider provider, bool interactive, Done done) = 0;
    // The Facebook library's own log-in, kept between its sign-ins.
    virtual bool LoggedIn(SocialProvider) const { return false; }
    virtual void LogOut(SocialProvider) {}
    virtual void GetAppleCredentialState(const std::string& userId, StateDone done);
    // Called when Apple withdraws the player's credentials (the reason as text).
    virtual void SetAppleRevokedHandler(std::function<void(const std::string& reason)>) {}

    static SocialSignIn& Current();
    // Replaces the installed one (nullptr: back to none).
    static void Install(std::unique_ptr<SocialSignIn> signIn);
};

}  // namespace gg
