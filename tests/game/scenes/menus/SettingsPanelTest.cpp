// The hub's settings panel: volumes, language, quality and the account links,
// played through its controls.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"

#include "engine/Log.h"
#include "engine/QualitySettings.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "game/hub/SettingController.h"
#include "tests/game/scenes/menus/FakeSocialSignIn.h"
#include "tests/game/scenes/menus/MenuTestKit.h"

namespace gg::menutest {
namespace {

using Buttons = SettingController::LinkButtons;
using Links = SettingController::LinkData;

nlohmann::json LinkJson(bool facebook, bool google, bool apple) {
    return {{"facebook", facebook}, {"google", google}, {"apple", apple}};
}

// Plays the panel inside the loaded hub, with a scripted backend and a fake for the social sign-in
// library. A test first sets the answers it needs, then calls OpenPanel(), and reads the result
// from the widgets, from Stored() and from the backend's recorded calls.
class SettingsPanelTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        social = FakeSocialSignIn::InstallNew();
        backend.Answer("makeGrantPlayerData",
                       {{"name", "Orvik"}, {"coin", "1200"}, {"diamond", "35"}});
        backend.Answer("makeGetAdsData", {{"AdsTypeIOS", "google"}, {"AdsTypeAndroid", "google"}});
        // Nothing is linked unless a test says so: calling Answer again for the same request
        // before OpenPanel() replaces this reply.
        backend.Answer("makeGetUserAccountInfo", LinkJson(false, false, false));
    }
    void TearDown() override {
        MenuTest::TearDown();
        // The fake is uninstalled only after the base fixture has taken the game down, so it stays
        // in place for as long as the scene exists.
        SocialSignIn::Install(nullptr);
    }
    // The hub with the settings panel open.
    void OpenPanel(DevicePlatform platform, SaveState saved) {
        // Platform and save are put in place before the scene is loaded, because the hub and its
        // panel read them while opening. Each call loads the hub afresh, so a test may call this
        // several times with other settings.
        social->platform = platform;
        Store(saved);
        Load("SelectScene");
        Press("settingObject");
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(Active("settingsPanel"));
        Frames(2);
    }
    // A player signed in as a visitor, with language and quality already chosen, so that opening
    // the panel has no defaults left to fill in.
    SaveState Visitor(const std::string& language = "EN") {
        SaveState s;
        s.loginWithVisitor = true;
        s.guid = "0f8fad5b-d9cb-469f-a165-70867728950e";
        s.language = language;
        s.qualityIndex = 0;
        return s;
    }
    // The object must exist and carry an Image, as neither pointer is checked; TextOf() asks the
    // same for a Text.
    std::string SpriteOf(const std::string& name) const {
        return Object(name)->GetComponent<eng::Image>()->sprite;
    }
    std::string TextOf(const std::string& name) const {
        return Object(name)->GetComponent<eng::Text>()->text;
    }
    // A press on the slider at a share of its width, through the pointer.
    void Slide(const std::string& name, float share) {
        // The point lies at the share of the width and at half the height. On a slider 200 wide
        // that starts at x = 100, a share of 0.25 gives x = 150.
        const eng::Rect r = Object(name)->rectTransform()->screenRect();
        const float x = r.x + r.width * share;
        const float y = r.y + r.height / 2;
        // Makes sure some UI lies under the point before pressing; otherwise a press into nothing
        // would only show later as an unchanged value.
        ASSERT_NE(engine->eventSystem().RaycastUI({x, y}), nullptr) << name;
        engine->input().PointerDown(x, y);
        engine->input().PointerUp(x, y);
        Frames(2);
    }
    // Set by SetUp() and never deleted by the fixture; tests use it to choose the platform and to
    // answer sign-in requests.
    FakeSocialSignIn* social = nullptr;
};

TEST_F(SettingsPanelTest, SlidersAreStoredAndHeardAtOnce) {
    OpenPanel(DevicePlatform::Other, Visitor());
    EXPECT_FLOAT_EQ(Object("soundsSlider")->GetComponent<eng::Slider>()->value(), 1.0f);
    Slide("soundsSlider", 0.25f);
    // The tolerance of 0.02 leaves room for the slider's geometry, since the value comes from a
    // pointer position and not from a direct call.
    EXPECT_NEAR(Stored().soundsValue, 0.25f, 0.02f);
    Slide("musicSlider", 0.6f);
    EXPECT_NEAR(Stored().musicValue, 0.6f, 0.02f);
    // The hub's music plays at the new volume on the next frame.
    Frames(1);
    auto* music = Object("Main Camera")->GetComponent<eng::AudioSource>();
    ASSERT_NE(music, nullptr);
    // Compared with the stored value, not with 0.6, so the tolerance can be tight: both must come
    // from the same slider position.
    EXPECT_NEAR(music->volume(), Stored().musicValue, 1e-6);
}

TEST_F(SettingsPanelTest, LanguageButtonsShowTheChoiceAndTextsFollowOnTheNextFrame) {
    OpenPanel(DevicePlatform::Other, Visitor("EN"));
    EXPECT_EQ(SpriteOf("enBtn"), "UI/ButtonSelected");
    EXPECT_EQ(SpriteOf("twBtn"), "UI/Button");
    EXPECT_EQ(TextOf("soundsCaption"), "Sound effects");
    Press("twBtn");
    EXPECT_EQ(Stored().language, "TW");
    EXPECT_EQ(SpriteOf("twBtn"), "UI/ButtonSelected");
    EXPECT_EQ(SpriteOf("enBtn"), "UI/Button");
    // No frame is asked for between the press and this check beyond what Press() itself does.
    EXPECT_EQ(TextOf("soundsCaption"), "音效");
    Press("enBtn");
    EXPECT_EQ(Stored().language, "EN");
    EXPECT_EQ(TextOf("settingsPanelTitle").empty(), false);
}

TEST_F(SettingsPanelTest, QualityButtonsStoreTheirLevels) {
    SaveState unset = Visitor();
    // -1 means that no quality was chosen yet; by the time the panel is open it must have become
    // level 0, both in the save and in the engine.
    unset.qualityIndex = -1;
    OpenPanel(DevicePlatform::Other, unset);
    EXPECT_EQ(Stored().qualityIndex, 0);
    EXPECT_EQ(eng::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(SpriteOf("lowBtn"), "UI/ButtonSelected");
    const struct {
        const char* button;
        int level;
    } cases[] = {{"mediumBtn", 2}, {"highBtn", 3}, {"ultraBtn", 5}, {"lowBtn", 0}};
    // The order matters a little: the panel starts at level 0, so beginning with medium and ending
    // with low makes each press change the level (0, 2, 3, 5, 0).
    for (const auto& c : cases) {
        Press(c.button);
        EXPECT_EQ(Stored().qualityIndex, c.level) << c.button;
        EXPECT_EQ(eng::QualitySettings::GetQualityLevel(), c.level) << c.button;
        for (const char* b : {"lowBtn", "mediumBtn", "highBtn", "ultraBtn"}) {
            // All four buttons are looked at after each press, so a button that stays selected
            // from the press before is caught too.
            EXPECT_EQ(SpriteOf(b), std::string(b) == c.button ? "UI/ButtonSelected" : "UI/Button")
                << c.button << " " << b;
        }
    }
    // A level no button has is stored and set, and no button is chosen.
    Object("settingsPanel")->GetComponent<SettingController>()->SetGameQuality(1);
    EXPECT_EQ(Stored().qualityIndex, 1);
    EXPECT_EQ(eng::QualitySettings::GetQualityLevel(), 1);
    // The loop above ended with the low button selected, so this also shows that an unmatched
    // level clears the old choice.
    for (const char* b : {"lowBtn", "mediumBtn", "highBtn", "ultraBtn"}) {
        EXPECT_EQ(SpriteOf(b), "UI/Button") << b;
    }
}

// Checks the rule without a scene, since ButtonsToShow() needs only the platform, the save and the
// links. The booleans stand for Facebook, Google and Apple in that order. Android offers the first
// two, other platforms Facebook and Apple, and the way the player signed in with is left out. A
// sign-in way the platform does not offer, or none at all, gives no buttons. For example, an
// Android visitor with Facebook linked gets {false, true, false}: only Google is left.
TEST(LinkButtonsTest, TheTableOfPlatformsAndSignInWays) {
    // Sets the one flag whose name matches; "nothing" matches none, which gives a player without a
    // sign-in way.
    const auto way = [](const char* w) {
        SaveState s;
        s.loginWithVisitor = std::string(w) == "visitor";
        s.loginWithFacebook = std::string(w) == "facebook";
        s.loginWithGoogle = std::string(w) == "google";
        s.loginWithApple = std::string(w) == "apple";
        return s;
    };
    const Links none;
    const struct {
        DevicePlatform platform;
        const char* signedIn;
        Links links;
        Buttons shown;
    } cases[] = {
        {DevicePlatform::Android, "visitor", none, {true, true, false}},
        {DevicePlatform::Android, "facebook", none, {false, true, false}},
        {DevicePlatform::Android, "google", none, {true, false, false}},
        {DevicePlatform::Android, "apple", none, {false, false, false}},
        {DevicePlatform::Other, "visitor", none, {true, false, true}},
        {DevicePlatform::Other, "facebook", none, {false, false, true}},
        {DevicePlatform::Other, "apple", none, {true, false, false}},
        {DevicePlatform::Other, "google", none, {false, false, false}},
        {DevicePlatform::IOS, "visitor", none, {true, false, true}},
        {DevicePlatform::Other, "nothing", none, {false, false, false}},
        // Links present take their buttons away.
        {DevicePlatform::Android, "visitor", {true, false, false}, {false, true, false}},
        {DevicePlatform::Android, "visitor", {true, true, false}, {false, false, false}},
        {DevicePlatform::Other, "visitor", {false, false, true}, {true, false, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingController::ButtonsToShow(c.platform, way(c.signedIn), c.links), c.shown)
            << static_cast<int>(c.platform) << " " << c.signedIn;
    }
}

TEST_F(SettingsPanelTest, ThePanelShowsTheButtonsAndTitleForTheLinks) {
    backend.Answer("makeGetUserAccountInfo", LinkJson(true, false, false));
    OpenPanel(DevicePlatform::Android, Visitor());
    // One opening makes one request for the links; the panel does not ask again while it stays
    // open.
    EXPECT_EQ(backend.CountOf("makeGetUserAccountInfo"), 1);
    EXPECT_FALSE(Active("facebookBtn"));
    EXPECT_TRUE(Active("googleBtn"));
    EXPECT_FALSE(Active("appleBtn"));
    EXPECT_TRUE(Active("accountTitle"));

    // On Android, which offers no Apple link, the title stays unless Apple was linked elsewhere.
    backend.Answer("makeGetUserAccountInfo", LinkJson(true, true, false));
    OpenPanel(DevicePlatform::Android, Visitor());
    // Facebook and Google are both linked here, so no button is left on Android, yet the title
    // stays because the third link is still absent.
    EXPECT_TRUE(Active("accountTitle"));
    EXPECT_FALSE(Active("googleBtn"));
    backend.Answer("makeGetUserAccountInfo", LinkJson(true, true, true));
    OpenPanel(DevicePlatform::Android, Visitor());
    EXPECT_FALSE(Active("accountTitle"));

    backend.Fail("makeGetUserAccountInfo", "The server is busy. Please try again.");
    OpenPanel(DevicePlatform::Android, Visitor());
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"The server is busy. Please try again."});
    // Without a readable answer the panel cannot tell what is linked, so it offers no Google link
    // and shows the server's message instead.
    EXPECT_FALSE(Active("googleBtn"));
}

TEST_F(SettingsPanelTest, LinkingSucceedsInTheChosenLanguageAndKeepsTheSignInFlags) {
    const struct {
        DevicePlatform platform;
        const char* button;
        const char* provider;
        const char* language;
        const char* message;
        const char* logLine;
    } cases[] = {
        {DevicePlatform::Android, "googleBtn", "google", "EN", "Link Success",
         "LinkGoogleSuccess : "},
        {DevicePlatform::Android, "facebookBtn", "facebook", "TW", "綁定成功",
         "LinkFacebookSuccess : "},
        {DevicePlatform::Other, "appleBtn", "apple", "EN", "Link Success", "LinkAppleSuccess : "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const SaveState before = Visitor(c.language);
        OpenPanel(c.platform, before);
        // Calls add up over the cases, so the count is taken after opening and compared by
        // difference: in the first case it goes from 1 to 2, the second being the refresh after
        // the link.
        const int checks = backend.CountOf("makeGetUserAccountInfo");
        backend.Answer("LinkSocial", {{"linked", c.provider}});
        Press(c.button);
        // The fake holds the request until the test answers it. Each provider is given a user id
        // here, so that the check further down can show that linking does not store it.
        social->Answer(FakeSocialSignIn::SignedIn(std::string("cred-") + c.provider, "apple-user"));
        Frames(2);
        const auto* link = backend.Last("LinkSocial");
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->params["provider"], c.provider);
        EXPECT_EQ(link->params["credential"], std::string("cred-") + c.provider);
        EXPECT_EQ(link->params["forceLink"], false);
        EXPECT_EQ(Dialogs(), std::vector<std::string>{c.message});
        // The log line is the prefix followed by the reply as JSON, for example LinkGoogleSuccess
        // : {"linked":"google"}.
        EXPECT_TRUE(Logged(std::string(c.logLine) + nlohmann::json{{"linked", c.provider}}.dump()));
        EXPECT_EQ(backend.CountOf("makeGetUserAccountInfo"), checks + 1);
        const SaveState after = Stored();
        EXPECT_TRUE(after.loginWithVisitor);
        // Linking adds an account but does not change how the player signs in: the visitor flag
        // stays alone, and no credential is saved for the next start.
        EXPECT_FALSE(after.loginWithFacebook || after.loginWithGoogle || after.loginWithApple);
        EXPECT_EQ(after.facebookCode, "");
        EXPECT_EQ(after.appleCode, "");
        EXPECT_EQ(after.appleUserId, "");
        // The dialogs are compared as a whole list, so this one must be gone before the next case.
        CloseDialogs();
    }
}

// Two refusal codes have a text of the game's own, which replaces the server's message; a code
// such as InvalidCredential shows the server's message as it came. The Google button is pressed
// again after each refusal, which also shows that a refusal does not use it up.
TEST_F(SettingsPanelTest, LinkRefusalsAndCancelledSignInsLeaveThePanelAsItWas) {
    OpenPanel(DevicePlatform::Android, Visitor("EN"));
    // The person is another player's: the player's language says so.
    backend.FailWithCode("LinkSocial", "LinkedAccountAlreadyClaimed",
                         "This google account is linked to another player.");
    Press("googleBtn");
    social->Answer(FakeSocialSignIn::SignedIn("code"));
    Frames(2);
    EXPECT_EQ(Dialogs(),
              std::vector<std::string>{
                  "This account is already linked to another player and cannot be linked here."});
    // The loading cover must go away on a refusal as well, or the panel could not be used again.
    EXPECT_FALSE(Active("loading"));
    CloseDialogs();

    backend.FailWithCode("LinkSocial", "AlreadyLinked", "already");
    Press("googleBtn");
    social->Answer(FakeSocialSignIn::SignedIn("code"));
    Frames(2);
    EXPECT_EQ(Dialogs(),
              std::vector<std::string>{
                  "This game account is already linked to another account of this kind."});
    CloseDialogs();

    backend.FailWithCode("LinkSocial", "InvalidCredential",
                         "The Google sign-in could not be verified.");
    Press("googleBtn");
    social->Answer(FakeSocialSignIn::SignedIn("code"));
    Frames(2);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"The Google sign-in could not be verified."});
    CloseDialogs();

    // Cancelled or failed on the provider's side: nothing is sent.
    const int links = backend.CountOf("LinkSocial");
    Press("googleBtn");
    social->Answer(FakeSocialSignIn::Cancelled());
    Press("googleBtn");
    social->Answer(FakeSocialSignIn::Failed("12501", "x"));
    Press("facebookBtn");
    social->Answer(FakeSocialSignIn::Failed("190", "Facebook said no"));
    Frames(1);
    EXPECT_EQ(backend.CountOf("LinkSocial"), links);
    // Three attempts leave one dialog: a cancelled sign-in and a failed Google one are silent
    // here, and only Facebook's failure shows its text.
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"Facebook said no"});
    EXPECT_TRUE(Active("googleBtn"));
    EXPECT_TRUE(Stored().loginWithVisitor);
}

}  // namespace
}  // namespace gg::menutest
