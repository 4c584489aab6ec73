// Phase 4 and the closing scene: the lesson offer, the enemy reaching a gem,
// the loss displays, the closing text's five-second dismissal, the reward
// sequence, the skip flags, and the failed completion call.
#include <string>

#include "TutorialTestKit.h"
#include "client/ui/DialogController.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "game/tutorial/Phase4Controller.h"
#include "game/tutorial/PhaseController.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialProgress.h"
#include "game/tutorial/TutorialSettings.h"

namespace gg::test {
namespace {

// Gives the seconds from the start of a text until its box hides. Utf8Prefix is called only for
// the character count it leaves in n. At 10 characters a second, a text of 40 characters with a
// delay of 5 takes 40 / 10 + 5 = 9 seconds.
float HideAfter(const std::string& text, float delay) {
    std::size_t n = 0;
    Utf8Prefix(text, 0, &n);
    return static_cast<float>(n) / TutorialSettings::Current().typingSpeed + delay;
}

using PhaseFourTest = TutorialTest;
using ClosingTest = TutorialTest;

TEST_F(PhaseFourTest, ANewPlayerIsOfferedTheLessonsFirst) {
    struct Case {
        const char* button;
        const char* scene;
        bool skipped;
    };
    for (const Case& c :
         {Case{"lessonSkipBtn", "Phase4", true}, Case{"lessonPlayBtn", "Phase1", false}}) {
        SCOPED_TRACE(c.button);
        // The progress object outlives a scene change, so the one from the first round has to go
        // before the second. Otherwise the earlier answer would still be stored when Phase4 loads.
        // The frame that follows gives the removal time to take effect.
        if (TutorialProgress* p = TutorialProgress::Find(engine)) engine.Destroy(&p->gameObject());
        Frames(1);
        Load("Phase4");
        EXPECT_NE(engine.Find("lessonOffer"), nullptr);
        EXPECT_EQ(Controller<Phase4Controller>(), nullptr) << "the rules wait for the answer";
        Press(c.button);
        Frames(1);
        EXPECT_EQ(sceneName(), c.scene);
        TutorialProgress* p = TutorialProgress::Find(engine);
        ASSERT_NE(p, nullptr);
        // No lesson has been played yet after either answer, so both skip flags are true; only the
        // stored offer tells the two answers apart.
        EXPECT_EQ(p->skip1(), true);
        EXPECT_EQ(p->skip2(), true);
        EXPECT_EQ(p->offer == TutorialProgress::Offer::Skipped, c.skipped);
    }
    // From a lesson, the skip control leads to the rules without another offer.
    Press("lessonSkipBtn");
    Frames(1);
    EXPECT_EQ(sceneName(), "Phase4");
    EXPECT_NE(Controller<Phase4Controller>(), nullptr);
}

class PhaseFourRulesTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        // The answer has to be stored before the scene loads. Without it Phase4 would show the
        // offer first and there would be no Phase4Controller to fetch.
        TutorialProgress::Get(engine).offer = TutorialProgress::Offer::Skipped;
        Load("Phase4");
        p = Controller<Phase4Controller>();
        ASSERT_NE(p, nullptr);
    }
    Phase4Controller* p = nullptr;
};

TEST_F(PhaseFourRulesTest, TheEnemyReachingAGemShowsTheLossThenTheClosingText) {
    EXPECT_FALSE(p->checkChess);
    EXPECT_FALSE(p->lose1->activeSelf());
    ASSERT_TRUE(engine.RunUntil([&] { return !p->enemy01; }, 60 * 30))
        << "the enemy walks to the gem";
    Frames(1);
    EXPECT_TRUE(p->lose1->activeSelf());
    EXPECT_EQ(p->stage, 0);
    // The loss display holds stage 0 for at least 2.9 seconds; stage 1 must then follow within the
    // short bounded run below.
    Seconds(2.9f);
    EXPECT_EQ(p->stage, 0);
    ASSERT_TRUE(engine.RunUntil([&] { return p->stage == 1; }, 30));
    EXPECT_FALSE(p->lose1) << "the display removed itself";
    EXPECT_FALSE(p->lose2->activeSelf()) << "the piece's loss does not count";
    EXPECT_TRUE(BoxShown());
    // The wait stops 0.2 seconds before the expected end and then runs 0.3 more, so the scene
    // change must fall between 0.2 seconds before and 0.1 seconds after the computed moment.
    const float hide = HideAfter(p->avgStrings[1], 5);
    Seconds(hide - 0.2f);
    EXPECT_TRUE(BoxShown()) << "five seconds in phase 4";
    EXPECT_EQ(sceneName(), "Phase4");
    Seconds(0.3f);
    EXPECT_EQ(sceneName(), "TutorialScene");
}

TEST_F(PhaseFourRulesTest, ALostPieceCountsWhenTheSceneSaysSo) {
    // Set before the piece is removed, because with checkChess false the loss of a piece is not
    // counted, as the test above shows.
    p->checkChess = true;
    engine.Destroy(p->chess.get());
    Frames(2);
    EXPECT_TRUE(p->lose2->activeSelf());
    EXPECT_TRUE(p->enemy01) << "the enemy is still walking";
    ASSERT_TRUE(engine.RunUntil([&] { return p->stage == 1; }, 60 * 4));
    EXPECT_TRUE(p->isShowLose2);
    // Later calls change nothing.
    p->NextStep();
    EXPECT_EQ(p->stage, 1);
}

TEST_F(ClosingTest, CompletionOpensTheChestWithOneHundredDiamondsAndGoesToTheHub) {
    struct Case {
        const char* name;
        bool played[3];
        bool skip1, skip2;
    };
    // Each flag reports one lesson not played: played[1] false gives skip1 true, and played[2]
    // false gives skip2 true. All three rounds count as completions and end in the hub.
    for (const Case& c : {Case{"all lessons", {true, true, true}, false, false},
                          Case{"phase 2 left", {true, false, true}, true, false},
                          Case{"phase 3 left", {true, true, false}, false, true}}) {
        SCOPED_TRACE(c.name);
        // The rounds share one backend, so earlier calls must be cleared for the check on exactly
        // one call to hold.
        backend.calls.clear();
        backend.answerAll = {{"isTutorial", true}, {"diamond", 0}, {"playerDiamond", 100}};
        TutorialProgress& progress = TutorialProgress::Get(engine);
        for (int i = 0; i < 3; ++i) progress.played[i] = c.played[i];
        Load("TutorialScene");
        ASSERT_EQ(backend.calls.size(), 1u);
        EXPECT_EQ(backend.calls[0].name, "makeCompleteTutorial");
        // Ordered JSON objects compare their keys in sequence, so skip1 has to be sent before
        // skip2.
        EXPECT_EQ(backend.calls[0].params,
                  (nlohmann::ordered_json{{"skip1", c.skip1}, {"skip2", c.skip2}}));
        auto* m = Controller<TutorialManager>();
        ASSERT_NE(m, nullptr);
        // The scripted answer has diamond 0, yet the label reads 100, so a first completion does
        // not take its number from that field.
        EXPECT_EQ(m->diamondsText->text, "X 100") << "whatever the backend grants";
        EXPECT_TRUE(m->chestGroup->activeSelf());
        EXPECT_FALSE(m->reward->activeSelf());
        // Counted from here, the chest is still closed at 1.9 seconds and open at 2.1, the reward
        // shows by 3.5, and the scene changes between 5.4 and 5.6.
        Seconds(1.9f);
        EXPECT_EQ(m->chestImage->sprite, "Battle/UI/Case");
        Seconds(0.2f);
        EXPECT_EQ(m->chestImage->sprite, "Battle/UI/CaseOpen");
        Seconds(1.4f);
        EXPECT_TRUE(m->reward->activeSelf());
        Seconds(1.9f);
        EXPECT_EQ(sceneName(), "TutorialScene");
        Seconds(0.2f);
        EXPECT_EQ(sceneName(), "SelectScene");
        EXPECT_EQ(TutorialProgress::Find(engine), nullptr) << "a later replay starts afresh";
    }
}

TEST_F(ClosingTest, AFailedCompletionShowsTheMessageAndStays) {
    // The failure is scripted before the load because the completion call goes out as the scene
    // starts.
    backend.Fail("makeCompleteTutorial", "The service is unavailable.");
    Load("TutorialScene");
    auto* m = Controller<TutorialManager>();
    // Ten seconds is well beyond the 5.6 or so that a successful sequence needs to reach the hub,
    // so still being in this scene shows that the sequence never ran.
    Seconds(10);
    EXPECT_EQ(sceneName(), "TutorialScene");
    EXPECT_FALSE(m->chestGroup->activeSelf());
    EXPECT_FALSE(m->reward->activeSelf());
    auto* dialog = engine.FindObjectOfType<DialogController>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->contentText->text, "The service is unavailable.");
    bool logged = false;
    for (const std::string& line : eng::Debug::Lines())
        logged = logged || line.rfind("OnMakeGrantItemsToUserError : ", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST_F(ClosingTest, AReplayFromTheHubShowsWhatTheBackendGranted) {
    backend.answerAll = {{"isTutorial", true}, {"diamond", 0}, {"playerDiamond", 100}};
    StartTutorialLessons(engine, true);
    Frames(1);
    EXPECT_EQ(sceneName(), "Phase1");
    Load("TutorialScene");
    // With the same answer as in the completion test, a replay shows the diamond field, 0, and not
    // the fixed 100 or the playerDiamond total.
    EXPECT_EQ(Controller<TutorialManager>()->diamondsText->text, "X 0");
}

TEST(TutorialSettingsTest, MalformedDocumentsAreRefusedAndChangeNothing) {
    // The inputs are a cut-off document, one without its language entries, one with a typing speed
    // of 0, and one with a fractional click count.
    const char* bad[] = {
        "{",
        R"({"texts": {}})",
        R"({"typingSpeed": 0, "texts": {"EN": {}, "TW": {}}})",
        R"({"rockClicks": 2.5})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        TutorialSettings s;
        std::string error;
        EXPECT_FALSE(TutorialSettings::Parse(text, &s, &error));
        EXPECT_FALSE(error.empty());
        // 3 is the default of a fresh TutorialSettings, so the refused 2.5 must not have been
        // stored in a rounded form.
        EXPECT_EQ(s.rockClicks, 3);
    }
}

}  // namespace
}  // namespace gg::test
