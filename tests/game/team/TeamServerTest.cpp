// The team panel against the real game server (linked in-process on a fresh SQLite
// file): what the server refuses leaves the stored team as it was, and what it
// accepts is there at the next opening.
#include <filesystem>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "client/net/BackendService.h"
#include "client/net/InProcessServer.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "game/hub/NewsCell.h"
#include "game/team/ChessCardController.h"
#include "game/team/CurrentEditorController.h"
#include "game/team/TeamController.h"
#include "tests/game/scenes/menus/MenuTestKit.h"

namespace gg::teamtest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class TeamServerTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        useScriptedBackend = false;
        MenuTest::SetUp();
        std::random_device rd;
        dir = fs::temp_directory_path() / ("gg-team-" + std::to_string(rd()));
        fs::create_directories(dir);
        InProcessServerOptions o;
        o.database = "sqlite:" + (dir / "game.db").string();
        o.content = std::string(GG_SOURCE_DIR) + "/content/game";
        o.config = std::string(GG_SOURCE_DIR) + "/server/config/development.json";
        server = std::make_unique<InProcessServer>(o);
        BackendService& service = BackendService::Install(server->MakeTransport());
        bool in = false;
        service.LoginWithCustomID(
            "team-guid", true, [&](const LoginResult&) { in = true; }, nullptr);
        Frames(2);
        ASSERT_TRUE(in);
        Load("SelectScene");
        Frames(3);
        // The news of a first visit pops up over the hub.
        for (eng::GameObject* shown : engine->objects()) {
            if (auto* news = shown->GetComponent<NewsDialog>()) news->CloseDialog();
        }
        Frames(2);
    }
    void TearDown() override {
        MenuTest::TearDown();
        BackendService::Uninstall();
        server.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // A cloud function called as a tool would, outside the screens.
    json Call(const std::string& name,
              nlohmann::ordered_json params = nlohmann::ordered_json::object()) {
        json out;
        BackendService::Instance()->ExecuteCloudFunction(
            name, std::move(params), true,
            [&](const CloudFunctionResult& r) { out = json::parse(r.value.dump()); },
            [&](const BackendError& e) {
                ADD_FAILURE() << name << ": " << e.GenerateErrorReport();
            });
        Frames(2);
        return out;
    }
    void OpenPanel() {
        Press("teamBtn");
        Frames(3);
        ASSERT_TRUE(Active("teamPanel"));
    }
    void ClosePanel() {
        Press("teamCloseBtn");
        Frames(1);
    }
    // What the server keeps of the team: line-up, levels and points.
    json Stored() {
        const json team = Call("makeGrantPlayerTeamData");
        json kept = {{"currents", team.at("currents")}, {"characters", team.at("characters")}};
        return kept;
    }
    std::string TextOf(const std::string& name) const {
        return Object(name)->GetComponent<eng::Text>()->text;
    }
    CurrentEditorController* Editor() const {
        return Object("CurrentTeam")->GetComponent<CurrentEditorController>();
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& l : eng::Debug::Lines()) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    fs::path dir;
    std::unique_ptr<InProcessServer> server;
};

TEST_F(TeamServerTest, RefusalsLeaveTheStoredTeamAndAcceptedChangesStay) {
    const json before = Stored();
    ASSERT_EQ(before.at("currents").size(), 9u);
    OpenPanel();
    // A level-up the server refuses (no points yet), asked for as a stale screen would.
    Press("bagCard0");
    ASSERT_TRUE(Active("previewCard"));
    EXPECT_FALSE(Active("levelUpBtn"));
    Editor()->MakeLevelCharacterUp(Editor()->PreviewCard());
    Frames(2);
    EXPECT_EQ(Count("OnOnMakeLevelCharacterUpError : "), 1);
    EXPECT_EQ(TextOf("previewCardSubLevel"), "LV 1");
    // A team change the server refuses: the same character in two slots.
    auto& currents = Object("teamPanel")->GetComponent<TeamController>()->teamDataBase->currents;
    currents[1] = currents[0];
    Editor()->ChangeCard();
    Frames(2);
    EXPECT_EQ(Count("OnMakeUpdateTeamUpError : "), 1);
    ClosePanel();
    EXPECT_EQ(Stored(), before);

    // The welcome gifts bring a ninth character for the bag; it goes into slot 6.
    json box = Call("makePlayerRewards");
    for (int round = 0; round < 10 && !box.at("rewards").empty(); ++round) {
        const json entry = box.at("rewards").front();
        box = Call("makeReceiveReward",
                   {{"datas", nlohmann::ordered_json::parse(box.at("rewards").dump())},
                    {"data", nlohmann::ordered_json::parse(entry.dump())}});
    }
    OpenPanel();
    const auto& characters =
        Object("teamPanel")->GetComponent<TeamController>()->teamDataBase->characters;
    ASSERT_EQ(characters.size(), 10u);
    const std::string newcomer = characters[9].CharacterId;
    Press("currentTeam6");
    Press("bagCard9");
    Frames(2);
    EXPECT_EQ(Count("OnMakeUpdateTeamSuccess : "), 1);
    EXPECT_TRUE(Active("bagCard9InTeam"));
    ClosePanel();
    const json after = Stored();
    EXPECT_EQ(after.at("currents").at(6), newcomer);
    // The next opening shows it in the slot.
    OpenPanel();
    EXPECT_EQ(Editor()->currentTeam[6]->GetComponent<ChessCardController>()->character.CharacterId,
              newcomer);
}

}  // namespace
}  // namespace gg::teamtest
