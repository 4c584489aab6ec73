// The sign-in screen's Facebook, Google and Apple paths: what is stored, what a
// returning player's start does, Apple's credential checks, and cancelled or
// failed sign-ins that leave the player on the screen with nothing stored.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "tests/game/scenes/menus/FakeSocialSignIn.h"
#include "tests/game/scenes/menus/MenuTestKit.h"

namespace gg::menutest {
namespace {

// Drives the provider buttons with a fake library that keeps each request pending until the test
// answers it. What the player did shows in the fake, what reached the server in the backend's
// calls, and what a later start will use in Stored().
class SocialSignInTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        social = FakeSocialSignIn::InstallNew();
        // No name is needed, so a successful sign-in leads straight to the start button.
        backend.Answer("makeCheckPlayerName", false);
    }
    void TearDown() override {
        MenuTest::TearDown();
        SocialSignIn::Install(nullptr);
    }
    // The sign-in screen on the platform, with settings that chose a language.
    void Open(DevicePlatform platform, SaveState saved = {}) {
        // The platform is set before the load, because it decides which buttons the new screen
        // shows.
        social->platform = platform;
        // A save without a language would bring up the language panel after the sign-in and hold
        // back the start button.
        if (saved.language.empty()) saved.language = "EN";
        Store(saved);
        Load("MainScene");
    }
    // True only if all four flags are off and the three saved values are empty, so a half-stored
    // sign-in does not pass.
    static bool NoWayStored(const SaveState& s) {
        return !s.loginWithFacebook && !s.loginWithGoogle && !s.loginWithApple &&
               !s.loginWithVisitor && s.facebookCode.empty() && s.appleCode.empty() &&
               s.appleUserId.empty();
    }
    // Matches a whole warning line, not a part of one.
    static bool Warned(const std::string& line) {
        const auto& w = eng::Debug::Warnings();
        return std::find(w.begin(), w.end(), line) != w.end();
    }
    FakeSocialSignIn* social = nullptr;
};

TEST_F(SocialSignInTest, EachProviderSignsInAndStoresItsWay) {
    const struct {
        const char* button;
        DevicePlatform platform;
        SocialProvider provider;
        const char* way;
    } cases[] = {
        {"facebookIcon", DevicePlatform::Other, SocialProvider::Facebook, "facebook"},
        {"googleIcon", DevicePlatform::Android, SocialProvider::Google, "google"},
        {"appleIcon", DevicePlatform::IOS, SocialProvider::Apple, "apple"},
        {"appleIcon", DevicePlatform::Other, SocialProvider::Apple, "apple"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Storing a save without any sign-in flag makes each case begin signed out; with the save
        // of the case before, the screen would sign in by itself.
        SaveState before;
        before.loginWithVisitor = false;
        Open(c.platform, before);
        EXPECT_TRUE(Active("visitorIcon"));
        ASSERT_TRUE(Active(c.button));
        Press(c.button);
        ASSERT_EQ(social->pending.size(), 1u);
        EXPECT_EQ(social->pending.front().provider, c.provider);
        // A press on the button asks interactively, unlike the automatic sign-in of a returning
        // player.
        EXPECT_TRUE(social->pending.front().interactive);
        // Each provider is handed a user id, though only Apple's is to be stored.
        social->Answer(FakeSocialSignIn::SignedIn(std::string("cred-") + c.way, "apple-user-1"));
        Frames(2);
        const auto* login = backend.Last("LoginWithSocial");
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->params["provider"], c.way);
        EXPECT_EQ(login->params["credential"], std::string("cred-") + c.way);
        const SaveState s = Stored();
        EXPECT_EQ(s.loginWithFacebook, c.provider == SocialProvider::Facebook);
        EXPECT_EQ(s.loginWithGoogle, c.provider == SocialProvider::Google);
        EXPECT_EQ(s.loginWithApple, c.provider == SocialProvider::Apple);
        EXPECT_FALSE(s.loginWithVisitor);
        // Facebook keeps its token and Apple its token and user id. Google keeps nothing but the
        // flag, which is why a returning Google player has to ask the library for a new code.
        EXPECT_EQ(s.facebookCode, c.provider == SocialProvider::Facebook ? "cred-facebook" : "");
        EXPECT_EQ(s.appleCode, c.provider == SocialProvider::Apple ? "cred-apple" : "");
        EXPECT_EQ(s.appleUserId, c.provider == SocialProvider::Apple ? "apple-user-1" : "");
        EXPECT_TRUE(Active("startBtn"));
        EXPECT_FALSE(Active(c.button));
    }
}

TEST_F(SocialSignInTest, ButtonsFollowThePlatformAndWhatTheDeviceOffers) {
    Open(DevicePlatform::Android);
    EXPECT_TRUE(Active("googleIcon"));
    EXPECT_FALSE(Active("appleIcon"));
    EXPECT_TRUE(Active("facebookIcon"));
    Open(DevicePlatform::IOS);
    EXPECT_TRUE(Active("appleIcon"));
    EXPECT_FALSE(Active("googleIcon"));
    // Switched off for a platform that would otherwise show Facebook and Apple, so the missing
    // icons come from the device and not from the platform. The visitor path needs no library and
    // stays.
    social->supported = false;
    Open(DevicePlatform::Other);
    EXPECT_FALSE(Active("appleIcon"));
    EXPECT_FALSE(Active("googleIcon"));
    EXPECT_FALSE(Active("facebookIcon"));
    EXPECT_TRUE(Active("visitorIcon"));
}

// The providers report failures differently: Facebook's own text is shown, Google's is replaced by
// "Authentication failed", and Apple's goes to the log as a warning with code and text. A
// cancelled sign-in is silent for all three.
TEST_F(SocialSignInTest, ACancelledOrFailedSignInStoresNothingAndStays) {
    const struct {
        const char* button;
        DevicePlatform platform;
        SocialSignInResult answer;
        const char* dialog;   // "" for none
        const char* warning;  // "" for none
    } cases[] = {
        {"facebookIcon", DevicePlatform::Other, FakeSocialSignIn::Cancelled(), "", ""},
        {"googleIcon", DevicePlatform::Android, FakeSocialSignIn::Cancelled(), "", ""},
        {"appleIcon", DevicePlatform::IOS, FakeSocialSignIn::Cancelled(), "", ""},
        {"facebookIcon", DevicePlatform::Other, FakeSocialSignIn::Failed("190", "Facebook said no"),
         "Facebook said no", ""},
        {"googleIcon", DevicePlatform::Android, FakeSocialSignIn::Failed("12501", "x"),
         "Authentication failed", ""},
        {"appleIcon", DevicePlatform::IOS, FakeSocialSignIn::Failed("1001", "The user canceled"),
         "", "Sign in with Apple failed 1001 The user canceled"},
        // A success that hands no credential is no sign-in either.
        {"facebookIcon", DevicePlatform::Other, FakeSocialSignIn::SignedIn(""), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.dialog + c.warning);
        Open(c.platform);
        // Warnings outlive a scene, so the old ones are cleared to make sure that a match below
        // belongs to this case.
        eng::Debug::ClearWarnings();
        Press(c.button);
        social->Answer(c.answer);
        Frames(2);
        // No case in the table may reach the backend, so the count stays at 0 through the whole
        // loop.
        EXPECT_EQ(backend.CountOf("LoginWithSocial"), 0);
        EXPECT_TRUE(NoWayStored(Stored()));
        EXPECT_TRUE(Active(c.button));
        EXPECT_TRUE(Active("visitorIcon"));
        EXPECT_FALSE(Active("loading"));
        EXPECT_FALSE(Active("startBtn"));
        if (*c.dialog) {
            EXPECT_EQ(Dialogs(), std::vector<std::string>{c.dialog});
        } else {
            EXPECT_TRUE(Dialogs().empty());
        }
        if (*c.warning) {
            EXPECT_TRUE(Warned(c.warning));
        }
        CloseDialogs();
    }
}

TEST_F(SocialSignInTest, FacebookLogsTheLibraryOutFirst) {
    // Stands for a Facebook session left in the library. It has to be ended once before the new
    // request, and the request must still follow.
    social->loggedIn = true;
    Open(DevicePlatform::Other);
    Press("facebookIcon");
    EXPECT_EQ(social->logOuts, 1);
    EXPECT_EQ(social->pending.size(), 1u);
}

// Each way returns differently: Facebook sends its stored token, Google asks the library quietly
// for a new code, and Apple without a user id tries a quick login. The three saves are stored one
// after another, each replacing the last.
TEST_F(SocialSignInTest, ReturningPlayersSignInByThemselves) {
    SaveState facebook;
    facebook.loginWithFacebook = true;
    facebook.facebookCode = "stored-fb-token";
    Open(DevicePlatform::Other, facebook);
    // The stored token goes straight to the backend; the library is not asked.
    EXPECT_TRUE(social->asked.empty());
    ASSERT_EQ(backend.CountOf("LoginWithSocial"), 1);
    EXPECT_EQ(backend.Last("LoginWithSocial")->params["credential"], "stored-fb-token");
    Frames(2);
    EXPECT_TRUE(Active("startBtn"));

    SaveState google;
    google.loginWithGoogle = true;
    Open(DevicePlatform::Android, google);
    ASSERT_EQ(social->pending.size(), 1u);
    EXPECT_EQ(social->pending.front().provider, SocialProvider::Google);
    // Not interactive: the player pressed nothing, so the request is the quiet kind.
    EXPECT_FALSE(social->pending.front().interactive);
    social->Answer(FakeSocialSignIn::SignedIn("fresh-code"));
    Frames(2);
    EXPECT_EQ(backend.Last("LoginWithSocial")->params["credential"], "fresh-code");
    EXPECT_TRUE(Stored().loginWithGoogle);

    // Apple without a stored user id: quick login.
    SaveState quick;
    quick.loginWithApple = true;
    Open(DevicePlatform::IOS, quick);
    ASSERT_EQ(social->pending.size(), 1u);
    EXPECT_FALSE(social->pending.front().interactive);
    social->Answer(FakeSocialSignIn::Failed("1000", "no credential"));
    Frames(1);
    // A failed quick login ends up in the log, as a fixed text followed by the code and the
    // message.
    EXPECT_TRUE(Warned("Quick Login Failed 1000 no credential"));
}

// With a stored Apple user id the library is first asked for that id's state. Authorized sends the
// stored token, revoked or not found drops it, and a query that fails changes nothing.
TEST_F(SocialSignInTest, AppleCredentialStateDecidesTheAutomaticSignIn) {
    SaveState apple;
    apple.loginWithApple = true;
    apple.appleUserId = "apple-user-9";
    apple.appleCode = "old-token";

    social->state = AppleCredentialState::Authorized;
    Open(DevicePlatform::IOS, apple);
    EXPECT_EQ(social->stateQueries, std::vector<std::string>{"apple-user-9"});
    EXPECT_EQ(backend.Last("LoginWithSocial")->params["credential"], "old-token");

    for (AppleCredentialState cleared :
         {AppleCredentialState::Revoked, AppleCredentialState::NotFound}) {
        // Taken anew in each pass, as the authorized case above has already made a login; only an
        // unchanged count shows that none was added.
        const int logins = backend.CountOf("LoginWithSocial");
        social->state = cleared;
        // Stores the full Apple save again, so the second state also starts with credentials to
        // lose.
        Open(DevicePlatform::IOS, apple);
        EXPECT_EQ(backend.CountOf("LoginWithSocial"), logins);
        const SaveState s = Stored();
        EXPECT_TRUE(s.appleUserId.empty());
        EXPECT_TRUE(s.appleCode.empty());
        // Only the id and the token are dropped. The flag remains, so the next start takes the
        // quick login path.
        EXPECT_TRUE(s.loginWithApple);
    }
    // The state is still NotFound from the loop, but a failed query must not act on it: the token
    // survives and only a warning is written.
    social->stateOk = false;
    Open(DevicePlatform::IOS, apple);
    EXPECT_TRUE(Warned("Error while trying to get credential state 1000 unknown"));
    EXPECT_EQ(Stored().appleCode, "old-token");
}

TEST_F(SocialSignInTest, RevokedAppleCredentialsAreForgotten) {
    SaveState apple;
    apple.appleUserId = "apple-user-9";
    apple.appleCode = "token";
    Open(DevicePlatform::IOS, apple);
    // Loading the screen on iOS must register the callback, even for a player without the Apple
    // flag. The ASSERT stops the test before an unset callback would be called.
    ASSERT_TRUE(social->revoked);
    social->revoked("credentials revoked");
    EXPECT_TRUE(Logged("Received revoked callback credentials revoked"));
    EXPECT_TRUE(Stored().appleUserId.empty());
    EXPECT_TRUE(Stored().appleCode.empty());
}

TEST_F(SocialSignInTest, ATokenTheBackendRefusesShowsItsMessageAndKeepsTheFlag) {
    // Set before Open(), because the stored flag and token start the sign-in without a press.
    backend.FailWithCode("LoginWithSocial", "InvalidCredential",
                         "The Facebook sign-in could not be verified. Please sign in again.");
    SaveState facebook;
    facebook.loginWithFacebook = true;
    facebook.facebookCode = "expired";
    Open(DevicePlatform::Other, facebook);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{
                             "The Facebook sign-in could not be verified. Please sign in again."});
    // The refused player stays marked as a Facebook player, and the icon is there to sign in again
    // for a new token.
    EXPECT_TRUE(Stored().loginWithFacebook);
    EXPECT_TRUE(Active("facebookIcon"));
}

}  // namespace
}  // namespace gg::menutest
