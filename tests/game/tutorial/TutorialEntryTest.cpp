// The tutorial as a brand-new player meets it, with the real parts: the real
// server in-process, the backend client, the sign-in screens and the level
// holder fetching level "0" and its story, then the tutorial's own scenes up
// to the hub; signing in again goes straight to the hub.
#include <gtest/gtest.h>

#include "client/net/BackendService.h"
#include "engine/Log.h"
#include "game/scenes/tutorial/TutorialScenes.h"
#include "tests/game/scenes/menus/ServerMenuTestKit.h"
#include "game/tutorial/Phase4Controller.h"

namespace gg::menutest {
namespace {

class TutorialEntryTest : public ServerMenuTest {
protected:
    void SetUp() override {
        ServerMenuTest::SetUp();
        // The real tutorial scenes instead of the kit's stand-in.
        RegisterTutorialScenes(*engine, GG_SOURCE_DIR "/content");
    }
};

TEST_F(TutorialEntryTest, NewPlayerGoesFromSignInThroughTheRulesToTheHubAndIsGrantedOnce) {
    Load("LogoScene");
    ASSERT_TRUE(WaitForScene("MainScene", 4));
    Frames(2);
    ASSERT_NO_FATAL_FAILURE(SignUpAsNewVisitor("Trainee"));
    Seconds(2.5f);
    ASSERT_TRUE(WaitForScene("AvgScene", 10)) << FirstDialog();
    ASSERT_TRUE(ReadStoryUntil("Phase4"));
    Frames(2);

    ASSERT_TRUE(Active("lessonOffer"));
    Press("lessonSkipBtn");
    Frames(2);
    ASSERT_EQ(engine->scene().name(), "Phase4");
    auto* rules = engine->Find("Main Camera")->GetComponent<Phase4Controller>();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->avgStrings[0],
              "Game is over if any gem in the three lanes on the field is reached by the enemies.")
        << "the language chosen at sign-in";
    ASSERT_TRUE(WaitForScene("TutorialScene", 40));
    ASSERT_TRUE(WaitForScene("SelectScene", 10)) << FirstDialog();
    bool granted = false;
    for (const std::string& line : eng::Debug::Lines()) {
        if (line.rfind("OnMakeGrantItemsToUserSuccess : ", 0) == 0)
            granted = line.find("\"diamond\":100") != std::string::npos;
    }
    EXPECT_TRUE(granted) << "the first completion grants the 100 diamonds";

    // Next start: straight to the hub; a second completion grants nothing.
    ASSERT_TRUE(engine->LoadSceneNow("MainScene"));
    Frames(4);
    ASSERT_TRUE(Active("startBtn")) << FirstDialog();
    Press("startBtn");
    ASSERT_TRUE(WaitForScene("SelectScene", 4)) << FirstDialog();
    Load("TutorialScene");
    Frames(3);
    bool again = false;
    for (const std::string& line : eng::Debug::Lines()) {
        if (line.rfind("OnMakeGrantItemsToUserSuccess : ", 0) == 0)
            again = line.find("\"diamond\":0") != std::string::npos;
    }
    EXPECT_TRUE(again);
}

}  // namespace
}  // namespace gg::menutest
