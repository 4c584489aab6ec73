// The parts every menu scene shares: the click-sound player, the message
// dialog, language-following texts and the menu texts file.
#include <gtest/gtest.h>

#include "client/ui/DialogController.h"
#include "game/signin/LoginSceneApi.h"
#include "client/ui/SoundsController.h"
#include "client/ui/TextLength.h"
#include "client/ui/UiTexts.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "tests/game/scenes/menus/MenuTestKit.h"

namespace gg::menutest {
namespace {

class CommonPartsTest : public MenuTest {};

TEST_F(CommonPartsTest, FirstClickSoundPlayerServesTheRunAndLaterOnesRemoveThemselves) {
    Load("LogoScene");
    SoundsController* first = SoundsController::instance();
    ASSERT_NE(first, nullptr);
    // Long enough for the logo scene to move on to MainScene by itself, which the next line
    // checks.
    Seconds(3.2f);
    ASSERT_EQ(engine->scene().name(), "MainScene");
    EXPECT_EQ(SoundsController::instance(), first);
    EXPECT_TRUE(Logged("DeleteMainScene's SoundsController"));
    int players = 0;
    // The instance alone would not show a leftover duplicate, so the players are counted among all
    // the engine's objects.
    for (eng::GameObject* o : engine->objects()) {
        if (o->GetComponent<SoundsController>()) ++players;
    }
    EXPECT_EQ(players, 1);
}

TEST_F(CommonPartsTest, ClickSoundPlaysAtTheSettingsVolume) {
    SaveState saved;
    saved.soundsValue = 0.25f;
    Store(saved);
    Load("MainScene");
    // Drops what was recorded while the scene loaded, so that only sounds caused by the press are
    // examined.
    engine->audio().recording().Clear();
    Press("visitorIcon");
    // Without this flag the test would pass when no click was played, since the volume check
    // inside the loop would never run.
    bool played = false;
    for (const auto& r : engine->audio().recording().records()) {
        if (r.kind == eng::AudioRecord::Kind::Play && r.clipPath == "Sound/ButtonClick") {
            played = true;
            EXPECT_FLOAT_EQ(r.volume, 0.25f);
        }
    }
    EXPECT_TRUE(played);
}

TEST_F(CommonPartsTest, EachPressLeavesATapEffect) {
    Load("MainScene");
    // Counts live copies only: inactive objects and those already marked for destruction are left
    // out.
    auto effects = [&] {
        int n = 0;
        for (eng::GameObject* o : engine->objects()) {
            if (o->name() == "ClickEffect" && o->activeSelf() && !o->isDestroying()) ++n;
        }
        return n;
    };
    EXPECT_EQ(effects(), 0);
    Press("visitorIcon");
    EXPECT_EQ(effects(), 1);
    // Each copy goes away by itself.
    Seconds(1.5f);
    EXPECT_EQ(effects(), 0);
}

TEST_F(CommonPartsTest, TwoMessagesAreTwoDialogsClosedOneByOne) {
    Load("MainScene");
    DialogController::Show("first");
    DialogController::Show("second");
    Frames(1);
    // Dialogs lists the older message first, so after one press "first" is what remains.
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"first", "second"}));
    // The later dialog is on top: a press at the centre closes it.
    Press("confirmBtn");
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"first"});
    Press("confirmBtn");
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(CommonPartsTest, TextsFollowTheLanguageOnTheNextFrame) {
    struct Case {
        const char* language;
        const char* shown;
    };
    // Only "EN" gives the English text; "TW", an unknown code such as "US" and an empty language
    // all give the Chinese one.
    for (const Case& c : {Case{"EN", "Play as visitor"}, Case{"TW", "訪客登入"},
                          Case{"US", "訪客登入"}, Case{"", "訪客登入"}}) {
        SCOPED_TRACE(c.language);
        SaveState saved;
        saved.language = c.language;
        // Saved before the load, because the label takes its language from the saved state.
        Store(saved);
        Load("MainScene");
        EXPECT_EQ(Object("visitorIconLabel")->GetComponent<eng::Text>()->text, c.shown);
    }
}

TEST(MenuTexts, EveryTextHasBothLanguagesAndBadFilesChangeNothing) {
    std::string error;
    ASSERT_TRUE(UiTexts::LoadFile(std::string(GG_SOURCE_DIR) + "/content/ui/texts.json", &error))
        << error;
    // The second argument chooses the language: true for English, false for Chinese.
    EXPECT_EQ(UiTexts::Get("signin.nameTooShort", true), "Please enter 3 or more characters");
    EXPECT_EQ(UiTexts::Get("signin.nameTooShort", false), "請輸入至少三個字元");
    // In turn: no JSON, a list as the root, texts as a list, an entry without EN, and an entry
    // whose TW is a number.
    for (const char* bad : {"", "[]", "{\"texts\": []}", "{\"texts\": {\"a\": {\"TW\": \"x\"}}}",
                            "{\"texts\": {\"a\": {\"TW\": 1, \"EN\": \"y\"}}}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(UiTexts::LoadText(bad, &error));
        EXPECT_FALSE(error.empty());
        // A key from the good file is still there, so a refused file does not clear the table.
        EXPECT_TRUE(UiTexts::Has("signin.nameTooShort"));
    }
    // A missing key shows itself rather than nothing.
    EXPECT_EQ(UiTexts::Get("no.such.key", true), "no.such.key");
}

TEST(TextLength, CountsUtf16UnitsAndCodePoints) {
    struct Case {
        const char* text;
        std::size_t utf16;
        std::size_t points;
    };
    // A character beyond U+FFFF, here four UTF-8 bytes, takes two UTF-16 units but is one code
    // point. Malformed input counts one per bad byte: "a\xFF" gives 2, and the first two bytes of
    // a cut three-byte character also give 2.
    for (const Case& c :
         {Case{"", 0, 0}, Case{"ab", 2, 2}, Case{"寶石", 2, 2}, Case{"寶石衛", 3, 3},
          Case{"\xF0\x9F\x98\x80", 2, 1}, Case{"a\xFF", 2, 2}, Case{"\xE5\xAF", 2, 2}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf16Length(c.text), c.utf16);
        EXPECT_EQ(CodePointCount(c.text), c.points);
    }
    // The cut falls between characters, not bytes: two of these four characters are six bytes.
    EXPECT_EQ(FirstCodePoints("寶石守衛", 2), "寶石");
    // Asking for more than there is returns the whole text.
    EXPECT_EQ(FirstCodePoints("ab", 5), "ab");
}

}  // namespace
}  // namespace gg::menutest

namespace gg::menutest {
namespace {

class ProbeTest : public MenuTest {
protected:
    // Each call adds a fresh probe object, so replies must be scripted beforehand. The frames give
    // the login, and the title data request that follows it, time to finish.
    void RunProbe() {
        engine->CreateGameObject("Probe")->AddComponent<LoginSceneApi>();
        Frames(3);
    }
};

TEST_F(ProbeTest, LogsTheFirstCallAndWhetherTheBuildIsBehind) {
    struct Case {
        nlohmann::json titleData;
        bool behind;
    };
    // Version 5 counts as current and 6 as newer than the build. Title data without a GameVersion
    // is also reported as behind.
    for (const Case& c : {Case{{{"GameVersion", "5"}}, false}, Case{{{"GameVersion", "6"}}, true},
                          Case{nlohmann::json::object(), true}}) {
        SCOPED_TRACE(c.titleData.dump());
        // Removes the lines of the previous round; otherwise an old "Need update game" could
        // answer for this one.
        eng::Debug::Clear();
        backend.Answer("GetTitleData", c.titleData);
        RunProbe();
        ASSERT_NE(backend.Last("LoginWithCustomId"), nullptr);
        EXPECT_EQ(backend.Last("LoginWithCustomId")->params["customId"], "GettingStartedGuide");
        EXPECT_TRUE(Logged("Congratulations, you made your first successful API call!"));
        EXPECT_EQ(Logged("Need update game"), c.behind);
    }
}

TEST_F(ProbeTest, FailedLoginIsLogged) {
    backend.Fail("LoginWithCustomId", "nope");
    RunProbe();
    EXPECT_TRUE(Logged("Something went wrong with your first API call.  :("));
    EXPECT_TRUE(Logged("Here's some debug information:"));
    EXPECT_TRUE(
        Logged("/api/login/custom failed: HTTP 500 ScriptedFailure (nope): scripted "
               "failure of LoginWithCustomId"));
    // Title data is asked for only once the login has succeeded.
    EXPECT_EQ(backend.CountOf("GetTitleData"), 0);
}

}  // namespace
}  // namespace gg::menutest
