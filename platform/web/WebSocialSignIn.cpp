/*
 * Passes sign-in requests to the page's JavaScript and brings the answers back to C++. Each
 * started request gets a number, and its callback waits in a map under that number while the page
 * works. Complete finds the callback by the same number, removes it and calls it with the result.
 * The Apple credential check runs as a sign-in without a window, whose result is translated into a
 * credential state.
 */
#include "platform/web/WebSocialSignIn.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(int, gg_social_platform, (), {
    return /Android/i.test(navigator.userAgent || "") ? 1 : 0;
});
EM_JS(int, gg_social_available, (const char* provider), {
    var host = Module["ggHost"];
    return host && host.social && host.social.pages && host.social.pages[UTF8ToString(provider)] ? 1 : 0;
});
EM_JS(void, gg_social_start, (double id, const char* provider, int interactive), {
    Module["ggHost"].social.signIn(id, UTF8ToString(provider), interactive !== 0);
});
// clang-format on

}  // namespace

namespace gg::web {

WebSocialSignIn& TheWebSocialSignIn() {
    // Allocated once and never deleted, so the reference stays valid until the program ends.
    static WebSocialSignIn* instance = new WebSocialSignIn();
    return *instance;
}

DevicePlatform WebSocialSignIn::Platform() const {
    return gg_social_platform() == 1 ? DevicePlatform::Android : DevicePlatform::Other;
}

bool WebSocialSignIn::Supports(SocialProvider provider) const {
    return gg_social_available(ProviderName(provider)) == 1;
}

long long WebSocialSignIn::Start(SocialProvider provider, bool interactive, Done done) {
    const long long id = ++lastId_;
    // Stored before the page is called, so an answer given during that call already finds its
    // callback.
    pending_[id] = std::move(done);
    gg_social_start(static_cast<double>(id), ProviderName(provider), interactive ? 1 : 0);
    return id;
}

void WebSocialSignIn::SignIn(SocialProvider provider, bool interactive, Done done) {
    if (!Supports(provider)) {
        SocialSignInResult result;
        result.errorCode = "0";
        result.errorText = "This sign-in is not available here.";
        if (done) done(result);
        return;
    }
    Start(provider, interactive, std::move(done));
}

void WebSocialSignIn::GetAppleCredentialState(const std::string& /*userId*/, StateDone done) {
    // The provider answers for the person it holds a session for; the server checks that the
    // token's person is the linked one.
    SignIn(SocialProvider::Apple, false, [done](const SocialSignInResult& r) {
        if (!done) return;
        if (r.outcome == SocialSignInResult::Outcome::SignedIn) {
            done(true, AppleCredentialState::Authorized, r);
        } else if (r.outcome == SocialSignInResult::Outcome::Failed &&
                   r.errorCode == "login_required") {
            // The provider did answer here, it just holds no session, so the query counts as
            // successful; other failures and a cancel report false.
            done(true, AppleCredentialState::NotFound, r);
        } else {
            done(false, AppleCredentialState::NotFound, r);
        }
    });
}

void WebSocialSignIn::Complete(long long id, int outcome, SocialSignInResult result) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    // Taken out of the map before it is called, so a second answer for the same id is ignored and
    // the callback may start another sign-in.
    Done done = std::move(it->second);
    pending_.erase(it);
    result.outcome = outcome == 0   ? SocialSignInResult::Outcome::SignedIn
                     : outcome == 1 ? SocialSignInResult::Outcome::Cancelled
                                    : SocialSignInResult::Outcome::Failed;
    if (done) done(result);
}

}  // namespace gg::web
