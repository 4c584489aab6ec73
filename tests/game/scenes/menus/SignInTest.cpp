// The logo and sign-in screens, played through their controls.
#include <gtest/gtest.h>

#include "game/signin/Guid.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"
#include "tests/game/scenes/menus/MenuTestKit.h"

namespace gg::menutest {
namespace {

// Visitor sign-in against the scripted backend. Tests that need a returning player store a save
// before loading MainScene; the others start with an empty one and press the visitor icon.
class SignInTest : public MenuTest {
protected:
    // The two flags pick the path: nameNeeded brings up the name panel after the language is
    // known, and tutorialDone leads to the hub instead of level "0". No update is required by
    // default. Single answers can be replaced afterwards, before the scene asks for them.
    void AnswerDefaults(bool nameNeeded, bool tutorialDone) {
        backend.Answer("makeCheckPlayerName", nameNeeded);
        backend.Answer("makeCheckNeedUpdate", false);
        backend.Answer("makeGetPlayerCheckPointBasic", {{"mission", {0, 0, 0, 0, 0}},
                                                        {"time", 1},
                                                        {"isTutorial", tutorialDone},
                                                        {"stamina", 10},
                                                        {"lastTime", 0},
                                                        {"levelData", nlohmann::json::array()}});
    }
    void ScrollLaw(float position) {
        auto* scroll = Object("lawScrollRect")->GetComponent<eng::ScrollView>();
        scroll->SetVerticalNormalizedPosition(position);
        // The accept button is looked at after a frame, so that the screen has had a chance to
        // react to the new position.
        Frames(1);
    }
};

TEST_F(SignInTest, LogoOpensTheSignInScreenAfterThreeSeconds) {
    Load("LogoScene");
    // The two waits bracket the change: still the logo at 2.8 s, the sign-in screen by 3.2 s.
    Seconds(2.8f);
    EXPECT_EQ(engine->scene().name(), "LogoScene");
    Seconds(0.4f);
    EXPECT_EQ(engine->scene().name(), "MainScene");
}

// Follows one new player through the whole chain, where each step opens the next: visitor sign-in,
// language, name, start, version check, terms, progress, tutorial. The counts of backend calls at
// each stage show that no step runs early.
TEST_F(SignInTest, NewVisitorChoosesLanguageNameTermsAndGoesIntoTheTutorial) {
    AnswerDefaults(/*nameNeeded=*/true, /*tutorialDone=*/false);
    Load("MainScene");
    // Nothing signs in by itself on a first start; the browser shows no social buttons.
    Frames(10);
    EXPECT_EQ(backend.CountOf("LoginWithCustomId"), 0);
    EXPECT_TRUE(Active("visitorIcon"));
    EXPECT_FALSE(Active("googleIcon"));
    EXPECT_FALSE(Active("appleIcon"));
    EXPECT_FALSE(Active("startBtn"));
    EXPECT_EQ(Stored().qualityIndex, 0);

    Press("visitorIcon");
    ASSERT_EQ(backend.CountOf("LoginWithCustomId"), 1);
    // The id is made on the client at the first sign-in. The same text must be in the request and
    // in the save, because a later start signs in with the saved one.
    const auto guid = backend.Last("LoginWithCustomId")->params["customId"].get<std::string>();
    EXPECT_TRUE(IsGuidText(guid)) << guid;
    EXPECT_TRUE(backend.Last("LoginWithCustomId")->params["createAccount"].get<bool>());
    EXPECT_EQ(Stored().guid, guid);
    Frames(2);
    EXPECT_TRUE(Stored().loginWithVisitor);
    EXPECT_FALSE(Active("loading"));
    // No language yet: the language panel, and no name check.
    EXPECT_TRUE(Active("settingPanel"));
    // The name check waits for the language, since the refusal of a short name is shown in it.
    EXPECT_EQ(backend.CountOf("makeCheckPlayerName"), 0);

    Press("enBtn");
    EXPECT_EQ(Stored().language, "EN");
    Frames(2);
    EXPECT_EQ(backend.CountOf("makeCheckPlayerName"), 1);
    EXPECT_TRUE(Active("namePanel"));

    // Two characters are refused in English; three are taken.
    Type("nameText", "ab");
    Press("nameBtn");
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"Please enter 3 or more characters"});
    // The length is checked before anything is sent, so a refused name costs no request.
    EXPECT_EQ(backend.CountOf("UpdateDisplayName"), 0);
    CloseDialogs();
    EXPECT_TRUE(Dialogs().empty());
    Type("nameText", "abc");
    Press("nameBtn");
    Frames(2);
    ASSERT_EQ(backend.CountOf("UpdateDisplayName"), 1);
    EXPECT_EQ(backend.Last("UpdateDisplayName")->params["displayName"], "abc");
    EXPECT_TRUE(Active("startBtn"));
    EXPECT_FALSE(Active("visitorIcon"));
    EXPECT_FALSE(Active("namePanel"));
    EXPECT_FALSE(Active("settingPanel"));

    Press("startBtn");
    Frames(2);
    ASSERT_EQ(backend.CountOf("makeCheckNeedUpdate"), 1);
    // The whole parameter object is compared, so an additional field would fail the test as well
    // as another number.
    EXPECT_EQ(backend.Last("makeCheckNeedUpdate")->params,
              (nlohmann::ordered_json{{"versionNumber", 5}}));
    EXPECT_TRUE(Active("lawPanel"));
    // The accept button waits until the terms are scrolled to their end.
    EXPECT_FALSE(Active("lawBtn"));
    ScrollLaw(0.5f);
    EXPECT_FALSE(Active("lawBtn"));
    // 0.06 and 0.05 lie on the two sides of the limit: the button needs a position of about 0.05
    // or less, not exactly 0.
    ScrollLaw(0.06f);
    EXPECT_FALSE(Active("lawBtn"));
    ScrollLaw(0.05f);
    EXPECT_TRUE(Active("lawBtn"));
    Press("lawBtn");
    EXPECT_TRUE(Stored().isConfrimLaw);
    EXPECT_FALSE(Active("lawPanel"));
    EXPECT_TRUE(Active("loading"));
    // The progress is asked for 2 s later; an unfinished tutorial asks the holder for level "0".
    Seconds(1.9f);
    EXPECT_EQ(backend.CountOf("makeGetPlayerCheckPointBasic"), 0);
    // Together with the 1.9 s above this makes 2.1 s since the press, just past the delay.
    Seconds(0.2f);
    EXPECT_EQ(backend.CountOf("makeGetPlayerCheckPointBasic"), 1);
    Frames(2);
    ASSERT_NE(Holder(), nullptr);
    // The list must hold exactly one entry, so asking for the level twice would fail.
    EXPECT_EQ(Holder()->requested, std::vector<std::string>{"0"});
    EXPECT_FALSE(Active("loading"));
}

TEST_F(SignInTest, ReturningVisitorSignsInByItselfWithTheSameIdAndReachesTheHub) {
    AnswerDefaults(/*nameNeeded=*/false, /*tutorialDone=*/true);
    SaveState saved;
    saved.loginWithVisitor = true;
    saved.guid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    saved.language = "TW";
    saved.isConfrimLaw = true;
    saved.qualityIndex = 0;
    Store(saved);

    Load("MainScene");
    // The saved visitor flag alone starts the sign-in; no icon is pressed.
    Frames(2);
    ASSERT_EQ(backend.CountOf("LoginWithCustomId"), 1);
    EXPECT_EQ(backend.Last("LoginWithCustomId")->params["customId"], saved.guid);
    EXPECT_EQ(Stored().guid, saved.guid);
    EXPECT_EQ(backend.CountOf("makeCheckPlayerName"), 1);
    EXPECT_FALSE(Active("namePanel"));
    EXPECT_TRUE(Active("startBtn"));

    Press("startBtn");
    // Terms already accepted are not shown again, so start leads straight to the progress request;
    // 2.2 s covers its delay and the change of scene.
    Seconds(2.2f);
    EXPECT_EQ(backend.CountOf("makeGetPlayerCheckPointBasic"), 1);
    EXPECT_EQ(engine->scene().name(), "SelectScene");
    // A finished tutorial goes to the hub without asking the level holder for anything.
    EXPECT_TRUE(Holder()->requested.empty());
}

TEST_F(SignInTest, LanguageButtonsStoreTheChoiceAndTextsFollowIt) {
    AnswerDefaults(false, true);
    struct Case {
        const char* button;
        const char* stored;
        const char* startLabel;
    };
    for (const Case& c : {Case{"enBtn", "EN", "Start"}, Case{"twBtn", "TW", "開始遊戲"}}) {
        SCOPED_TRACE(c.button);
        // Removes what the previous pass saved. Otherwise the second pass would find a language
        // and a visitor flag and sign in by itself, without showing the language panel.
        storage.DeleteKey("save");
        Load("MainScene");
        Press("visitorIcon");
        Frames(2);
        Press(c.button);
        Frames(3);
        EXPECT_EQ(Stored().language, c.stored);
        ASSERT_TRUE(Active("startBtn"));
        EXPECT_EQ(Object("startBtnLabel")->GetComponent<eng::Text>()->text, c.startLabel);
    }
}

// "US" is no language the buttons store; it is treated like Chinese and not like English.
TEST_F(SignInTest, ChineseOrUnknownLanguageRefusesShortNamesInChinese) {
    for (const char* language : {"TW", "US"}) {
        SCOPED_TRACE(language);
        backend.Answer("makeCheckPlayerName", true);
        SaveState saved;
        saved.loginWithVisitor = true;
        saved.guid = "0f8fad5b-d9cb-469f-a165-70867728950e";
        saved.language = language;
        Store(saved);
        Load("MainScene");
        Frames(3);
        ASSERT_TRUE(Active("namePanel"));
        // Two Chinese characters are two units: refused.
        Type("nameText", "寶石");
        // The two characters take six bytes in UTF-8, so a length counted in bytes would wrongly
        // accept the name.
        Press("nameBtn");
        EXPECT_EQ(Dialogs(), std::vector<std::string>{"請輸入至少三個字元"});
        CloseDialogs();
    }
}

TEST_F(SignInTest, FailedNameCheckShowsTheMessageAndLeavesTheScreen) {
    AnswerDefaults(true, true);
    // Replaces the answer that AnswerDefaults() has just set; the other defaults stay.
    backend.Fail("makeCheckPlayerName", "The service is busy.");
    SaveState saved;
    saved.loginWithVisitor = true;
    saved.guid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    saved.language = "EN";
    Store(saved);
    Load("MainScene");
    Frames(3);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"The service is busy."});
    EXPECT_FALSE(Active("loading"));
    EXPECT_FALSE(Active("namePanel"));
    // With the check unanswered the screen knows neither that a name is needed nor that the player
    // may start, so both stay hidden.
    EXPECT_FALSE(Active("startBtn"));
    // The language button tries again.
    backend.Answer("makeCheckPlayerName", false);
    CloseDialogs();
    // The test opens the panel itself to reach the language button; choosing a language runs the
    // name check again.
    Object("settingPanel")->SetActive(true);
    Press("enBtn");
    Frames(2);
    EXPECT_TRUE(Active("startBtn"));
}

TEST_F(SignInTest, FailedLoginShowsTheMessageAndKeepsTheFlag) {
    backend.Fail("LoginWithCustomId", "Log-in refused.");
    SaveState saved;
    saved.loginWithVisitor = true;
    saved.guid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    Store(saved);
    Load("MainScene");
    Frames(3);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"Log-in refused."});
    EXPECT_FALSE(Active("loading"));
    // The flag survives the refusal, so the next start tries the automatic sign-in again, while
    // the icon lets the player try by hand now.
    EXPECT_TRUE(Stored().loginWithVisitor);
    EXPECT_TRUE(Active("visitorIcon"));
}

TEST_F(SignInTest, UpdateRequiredBlocksTermsAndProgress) {
    AnswerDefaults(false, true);
    backend.Answer("makeCheckNeedUpdate", true);
    SaveState saved;
    saved.loginWithVisitor = true;
    saved.guid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    saved.language = "EN";
    Store(saved);
    Load("MainScene");
    Frames(3);
    Press("startBtn");
    // Longer than the 2 s delay before the progress request, so a request that was wrongly started
    // would be counted below.
    Seconds(3);
    EXPECT_TRUE(Active("versionPanel"));
    EXPECT_FALSE(Active("lawPanel"));
    EXPECT_EQ(backend.CountOf("makeGetPlayerCheckPointBasic"), 0);
    Press("versionBtn");
    // The button closes the panel but does not carry on: the player is still on the sign-in
    // screen.
    EXPECT_FALSE(Active("versionPanel"));
    EXPECT_EQ(engine->scene().name(), "MainScene");
}

TEST_F(SignInTest, UnreadableProgressAnswerShowsAMessageAndStays) {
    AnswerDefaults(false, true);
    // The answer arrives, but isTutorial is text where a boolean belongs and the other fields are
    // absent. The screen must report that instead of choosing the tutorial or the hub.
    backend.Answer("makeGetPlayerCheckPointBasic", {{"isTutorial", "yes"}});
    SaveState saved;
    saved.loginWithVisitor = true;
    saved.guid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    saved.language = "EN";
    saved.isConfrimLaw = true;
    Store(saved);
    Load("MainScene");
    Frames(3);
    Press("startBtn");
    Seconds(2.5f);
    EXPECT_EQ(engine->scene().name(), "MainScene");
    // Only the number of dialogs is fixed here, not the wording.
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_FALSE(Active("loading"));
}

}  // namespace
}  // namespace gg::menutest
