// The menu screens against the real game server, linked in-process on a fresh
// SQLite file: a new visitor goes into the tutorial; once it is done, the same
// device signs in by itself and reaches the hub and the missions.
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "client/net/BackendService.h"
#include "client/net/InProcessServer.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"
#include "tests/game/scenes/menus/MenuTestKit.h"

namespace gg::menutest {
namespace {

namespace fs = std::filesystem;

class RealServerTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        std::random_device rd;
        dir = fs::temp_directory_path() / ("gg-menus-" + std::to_string(rd()));
        fs::create_directories(dir);
        InProcessServerOptions o;
        o.database = "sqlite:" + (dir / "game.db").string();
        o.content = std::string(GG_SOURCE_DIR) + "/content/game";
        o.config = std::string(GG_SOURCE_DIR) + "/server/config/development.json";
        server = std::make_unique<InProcessServer>(o);
        BackendService::Install(server->MakeTransport());
    }
    void TearDown() override {
        MenuTest::TearDown();
        BackendService::Uninstall();
        server.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string TextOf(const std::string& name) const {
        return Object(name)->GetComponent<eng::Text>()->text;
    }

    fs::path dir;
    std::unique_ptr<InProcessServer> server;
};

TEST_F(RealServerTest, NewVisitorIntoTheTutorialThenBackToTheHubAndMissions) {
    Load("MainScene");
    Press("visitorIcon");
    Frames(2);
    ASSERT_TRUE(Active("settingPanel")) << (Dialogs().empty() ? "" : Dialogs().front());
    Press("enBtn");
    Frames(2);
    // A new account has no display name yet.
    ASSERT_TRUE(Active("namePanel"));
    Type("nameText", "Guard01");
    Press("nameBtn");
    Frames(2);
    ASSERT_TRUE(Active("startBtn")) << (Dialogs().empty() ? "" : Dialogs().front());
    Press("startBtn");
    Frames(2);
    ASSERT_TRUE(Active("lawPanel"));
    Object("lawScrollRect")->GetComponent<eng::ScrollView>()->SetVerticalNormalizedPosition(0);
    Frames(1);
    Press("lawBtn");
    Seconds(2.5f);
    EXPECT_EQ(Holder()->requested, std::vector<std::string>{"0"});
    EXPECT_TRUE(Dialogs().empty());

    // The tutorial ends on the server.
    bool done = false;
    BackendService::Instance()->ExecuteCloudFunction(
        "makeCompleteTutorial", {{"skip1", false}, {"skip2", false}}, true,
        [&](const CloudFunctionResult&) { done = true; }, [](const BackendError&) {});
    Frames(2);
    ASSERT_TRUE(done);

    // Next start: the stored visitor id signs in by itself, with no questions.
    Load("MainScene");
    Frames(3);
    ASSERT_TRUE(Active("startBtn"));
    EXPECT_FALSE(Active("namePanel"));
    Press("startBtn");
    Seconds(2.5f);
    ASSERT_EQ(engine->scene().name(), "SelectScene");
    Frames(3);
    EXPECT_EQ(TextOf("nameText"), "Guard01");
    EXPECT_FALSE(TextOf("coinText").empty());
    EXPECT_TRUE(Object("characterObject")->activeSelf());

    // Unread news pop up over the hub; each is closed in turn.
    int newsShown = 0;
    while (Active("newsCloseBtn") && newsShown < 20) {
        Press("newsCloseBtn");
        ++newsShown;
    }
    EXPECT_GT(newsShown, 0);
    Press("war");
    Frames(3);
    ASSERT_EQ(engine->scene().name(), "MissionScene");
    EXPECT_EQ(TextOf("staminaText").rfind("10/", 0), 0u);
    Press("chapter1");
    EXPECT_EQ(Holder()->requested.back(), "1-1");
}

}  // namespace
}  // namespace gg::menutest
