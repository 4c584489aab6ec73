/*
 * Plays the device's side of sign-in under the test's control. SignIn only stores the caller's
 * callback in pending, and nothing comes back until the test hands a result to Answer, which
 * serves the oldest request first. The credential query differs: it replies inside the call, built
 * from stateOk, state and fresh. The remaining public fields let a test set replies or read back
 * what was asked.
 */
#pragma once
// The device's social sign-in for the menu tests: requests wait until the test
// answers them, as the provider's page or library answers later.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/net/SocialSignIn.h"

namespace gg::menutest {

class FakeSocialSignIn final : public SocialSignIn {
public:
    struct Request {
        SocialProvider provider;
        bool interactive;
        Done done;
    };

    DevicePlatform platform = DevicePlatform::Other;
    bool supported = true;
    bool loggedIn = false;
    int logOuts = 0;
    std::deque<Request> pending;
    std::vector<Request> asked;
    // The credential-state query: its answer and what it was asked.
    bool stateOk = true;
    AppleCredentialState state = AppleCredentialState::Authorized;
    SocialSignInResult fresh;
    std::vector<std::string> stateQueries;
    std::function<void(const std::string&)> revoked;

    DevicePlatform Platform() const override { return platform; }
    bool Supports(SocialProvider) const override { return supported; }
    void SignIn(SocialProvider provider, bool interactive, Done done) override {
        // Logged without the callback, so asked keeps the history while pending alone can still
        // answer.
        asked.push_back({provider, interactive, nullptr});
        pending.push_back({provider, interactive, std::move(done)});
    }
    bool LoggedIn(SocialProvider) const override { return loggedIn; }
    void LogOut(SocialProvider) override {
        loggedIn = false;
        ++logOuts;
    }
    void GetAppleCredentialState(const std::string& userId, StateDone done) override {
        stateQueries.push_back(userId);
        // A copy, so a failing reply leaves fresh as the test set it.
        SocialSignInResult r = fresh;
        if (!stateOk) {
            r.errorCode = "1000";
            r.errorText = "unknown";
        }
        done(stateOk, state, r);
    }
    void SetAppleRevokedHandler(std::function<void(const std::string&)> handler) override {
        revoked = std::move(handler);
    }

    // Answers the oldest waiting request.
    void Answer(const SocialSignInResult& result) {
        ASSERT_FALSE(pending.empty()) << "no sign-in is waiting";
        // Moved out and popped before the callback runs, so a callback that calls SignIn again
        // queues a new request without disturbing this one.
        Request r = std::move(pending.front());
        pending.pop_front();
        if (r.done) r.done(result);
    }
    static SocialSignInResult SignedIn(std::string credential, std::string userId = "") {
        SocialSignInResult r;
        r.outcome = SocialSignInResult::Outcome::SignedIn;
        r.credential = std::move(credential);
        r.userId = std::move(userId);
        return r;
    }
    static SocialSignInResult Cancelled() {
        SocialSignInResult r;
        r.outcome = SocialSignInResult::Outcome::Cancelled;
        return r;
    }
    // Sets no outcome, so the result keeps the default one of SocialSignInResult.
    static SocialSignInResult Failed(std::string code, std::string text) {
        SocialSignInResult r;
        r.errorCode = std::move(code);
        r.errorText = std::move(text);
        return r;
    }

    // Installs a new one as the device's and gives it.
    static FakeSocialSignIn* InstallNew() {
        auto fake = std::make_unique<FakeSocialSignIn>();
        // Taken before ownership moves to Install; valid only while the installed object lives.
        FakeSocialSignIn* raw = fake.get();
        SocialSignIn::Install(std::move(fake));
        return raw;
    }
};

}  // namespace gg::menutest
