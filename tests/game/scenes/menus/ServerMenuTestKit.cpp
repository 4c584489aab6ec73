/*
 * Runs the menu game against a real server linked into the test process. Set-up makes a folder,
 * starts the server on a database in it, installs the server's transport as the backend and only
 * then lets the base fixture start the game. Tear-down goes the other way, game first and folder
 * last. The helpers play through pointer input and frames, and poll the scene's name to see where
 * the game is.
 */
#include "tests/game/scenes/menus/ServerMenuTestKit.h"

#include <random>
#include <system_error>

#include "client/net/BackendService.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ScrollView.h"
#include "game/scenes/menus/MenuGame.h"

namespace gg::menutest {

namespace fs = std::filesystem;

void ServerMenuTest::SetUp() {
    SetUpWithContent(nullptr);
}

void ServerMenuTest::SetUpWithContent(std::function<void(eng::Engine&)> moreContent) {
    // One folder per test, named after its suite, so that runs side by side
    // never share a database.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The random number keeps two tests of one suite apart, since the suite name alone would be
    // the same for both.
    std::random_device rd;
    dir =
        fs::temp_directory_path() / ("gg-" + std::string(test ? test->test_suite_name() : "menus") +
                                     "-" + std::to_string(rd()));
    fs::create_directories(dir);
    server = std::make_unique<InProcessServer>(
        InProcessServerOptions::Development(GG_SOURCE_DIR, (dir / "game.db").string()));
    BackendService::Install(server->MakeTransport());
    useScriptedBackend = false;
    installGame = [moreContent = std::move(moreContent)](eng::Engine& e) {
        if (moreContent) moreContent(e);
        InstallMenuGame(e, std::string(GG_SOURCE_DIR) + "/content");
    };
    MenuTest::SetUp();
}

void ServerMenuTest::TearDown() {
    MenuTest::TearDown();
    // The installed transport came from the server, so it is uninstalled before the server is
    // destroyed.
    BackendService::Uninstall();
    server.reset();
    // With an error code remove_all reports a failure instead of throwing, so a leftover folder
    // does not fail the test.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

void ServerMenuTest::Click() {
    engine->input().PointerDown(960, 300);
    engine->input().PointerUp(960, 300);
    Frames(2);
}

bool ServerMenuTest::WaitForScene(const std::string& name, float seconds) {
    // Sixty frames count as a second: 15 s allows 900 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60) && engine->scene().name() != name; ++i) {
        Frames(1);
    }
    return engine->scene().name() == name;
}

bool ServerMenuTest::ReadStoryUntil(const std::string& next) {
    // At most 40 clicks; a longer story ends in the wait below, which then returns false.
    for (int i = 0; i < 40 && engine->scene().name() == "AvgScene"; ++i) {
        Click();
        Seconds(0.3f);
    }
    return WaitForScene(next, 15);
}

std::string ServerMenuTest::FirstDialog() const {
    return Dialogs().empty() ? "" : Dialogs().front();
}

void ServerMenuTest::SignUpAsNewVisitor(const std::string& name) {
    Press("visitorIcon");
    Frames(2);
    ASSERT_TRUE(Active("settingPanel")) << FirstDialog();
    Press("enBtn");
    Frames(2);
    ASSERT_TRUE(Active("namePanel")) << FirstDialog();
    Type("nameText", name);
    Press("nameBtn");
    Frames(2);
    Press("startBtn");
    Frames(2);
    // Position 0 is the end of the terms, where the accept button appears.
    Object("lawScrollRect")->GetComponent<eng::ScrollView>()->SetVerticalNormalizedPosition(0);
    Frames(1);
    Press("lawBtn");
}

}  // namespace gg::menutest
