// The scripted player of campaign-check, on the first campaign level as the server serves it
// to a new player: it plays through the gesture input (its gestures replayed as a battle-sim
// script give the same battle), it builds the equipped formation, it wins where doing
// nothing loses, and it plays the card of a fallen piece again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Content.h"
#include "client/level/CheckpointManager.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "functions/LevelDocument.h"
#include "functions/PlayerState.h"
#include "game/battle/BattleManager.h"
#include "game/battle/units/ChessController.h"
#include "model/level/LevelDocument.h"
#include "tools/battle-sim/BattleSimulation.h"
#include "tools/battle-sim/GestureScript.h"
#include "tools/campaign-check/ScriptedPlayer.h"

namespace {

struct ServedLevel {
    gg::CheckPointBase level;
    double length = 0;
};

ServedLevel Serve(const std::string& id) {
    const auto content = gg::server::LoadGameContent(std::string(GG_SOURCE_DIR) + "/content/game");
    const auto state = gg::server::NewPlayerState(content, 0);
    const auto& source = *content.Level(id);
    const auto parsed =
        gg::ParseLevelDocument(gg::server::BuildLevelDocument(source, state, content).dump());
    EXPECT_TRUE(parsed.level) << parsed.error;
    return {parsed.level ? *parsed.level : gg::CheckPointBase{},
            static_cast<double>(gg::server::BattleLengthOf(source))};
}

gg::sim::SimSetup SetupFor(const ServedLevel& served, int seed) {
    gg::sim::SimSetup setup;
    setup.level = served.level;
    setup.levelId = "1-1";
    setup.seed = static_cast<std::uint64_t>(seed);
    setup.seconds = served.length + 120;
    return setup;
}

struct Played {
    gg::sim::SimResult result;
    std::vector<gg::sim::Gesture> gestures;
    double formationAt = -1;  // battle clock when the formation was first reached
    std::string recorded;     // the input the battle recorded
};

Played PlayScripted(const ServedLevel& served, int seed, int width = 0, int height = 0) {
    auto setup = SetupFor(served, seed);
    setup.screenWidth = width;
    setup.screenHeight = height;
    gg::sim::BattleSimulation battle(setup);
    std::string error;
    EXPECT_TRUE(battle.Start(error)) << error;
    gg::campaign::ScriptedPlayer player;
    Played out;
    for (;;) {
        gg::BattleManager* b = battle.battle();
        if (b) player.BeforeFrame(battle.engine(), *b);
        if (!battle.Step()) break;
        if (b && b->GetReachBattleFormat() && out.formationAt < 0) out.formationAt = b->timer;
    }
    out.result = battle.Result();
    out.gestures = player.played();
    if (const gg::BattleManager* b = battle.battle()) out.recorded = b->recorder.Text();
    return out;
}

gg::sim::SimResult PlayScript(const ServedLevel& served, int seed,
                              std::vector<gg::sim::Gesture> gestures) {
    auto setup = SetupFor(served, seed);
    setup.gestures = std::move(gestures);
    gg::sim::BattleSimulation battle(setup);
    std::string error;
    EXPECT_TRUE(battle.Start(error)) << error;
    return battle.Run();
}

TEST(ScriptedPlayerTest, ItsGesturesReplayedAsAScriptGiveTheSameBattle) {
    const ServedLevel served = Serve("1-1");
    for (int seed : {1, 2}) {
        const Played played = PlayScripted(served, seed);
        ASSERT_FALSE(played.gestures.empty());
        std::vector<gg::sim::Gesture> script;
        std::string error;
        ASSERT_TRUE(gg::sim::ParseGestureScript(gg::campaign::GestureScriptJson(played.gestures),
                                                script, error))
            << error;
        ASSERT_EQ(script.size(), played.gestures.size());
        const auto replay = PlayScript(served, seed, script);
        EXPECT_EQ(gg::sim::ResultToJson(replay, false), gg::sim::ResultToJson(played.result, false))
            << "seed " << seed;
        // The same seed gives the same gestures.
        EXPECT_EQ(gg::campaign::GestureScriptJson(PlayScripted(served, seed).gestures),
                  gg::campaign::GestureScriptJson(played.gestures));
    }
}

// What the battle records of the player's input, replayed frame by frame on a fresh engine,
// gives the same battle: on a phone's window and a desktop's, campaign and ranked.
TEST(ScriptedPlayerTest, TheRecordedInputReplayedGivesTheSameBattle) {
    const std::pair<int, int> windows[] = {{844, 390}, {1280, 720}};
    for (const char* id : {"1-1", "Rank"}) {
        ServedLevel served = Serve(id);
        if (std::string(id) == "Rank") served.length = 0;  // its first two minutes
        for (const auto& [w, h] : windows) {
            SCOPED_TRACE(std::string(id) + " " + std::to_string(w) + "x" + std::to_string(h));
            const Played played = PlayScripted(served, 7, w, h);
            std::vector<gg::sim::Gesture> recorded;
            std::string error;
            ASSERT_TRUE(gg::sim::ParseGestureScript(played.recorded, recorded, error)) << error;
            ASSERT_GT(recorded.size(), 10u);
            auto setup = SetupFor(served, 7);
            setup.gestures = recorded;  // its window comes from the record
            gg::sim::BattleSimulation replay(setup);
            ASSERT_TRUE(replay.Start(error)) << error;
            gg::sim::SimResult again = replay.Run();
            EXPECT_EQ(again.scriptBuild, gg::Utils::AppVersion);
            again.scriptBuild = played.result.scriptBuild;
            EXPECT_EQ(gg::sim::ResultToJson(again, false),
                      gg::sim::ResultToJson(played.result, false));
        }
    }
}

// A kept battle watched in the battle scene on another window: the recording plays the same
// battle, the viewer's taps on the board change nothing, the speed control steps through
// 1x, 2x and 4x, and the end goes back to the scene the watching started from.
TEST(ScriptedPlayerTest, AWatchedBattlePlaysAsRecordedWithoutTheViewersInput) {
    const ServedLevel served = Serve("1-1");
    const Played played = PlayScripted(served, 7, 844, 390);
    ASSERT_EQ(played.result.result, "win");
    auto setup = SetupFor(served, 7);
    setup.screenWidth = 1280;
    setup.screenHeight = 720;
    gg::sim::BattleSimulation watch(setup);
    std::string error;
    ASSERT_TRUE(watch.Start(error)) << error;
    eng::Engine& engine = watch.engine();
    gg::CheckpointManager* holder = gg::CheckpointManager::Find();
    ASSERT_NE(holder, nullptr);
    holder->playback = gg::CheckpointManager::Playback{played.recorded, "MissionScene"};
    ASSERT_TRUE(engine.LoadSceneNow("BattleScene"));
    gg::BattleManager* b = watch.battle();
    ASSERT_TRUE(b && b->Watching());
    EXPECT_EQ(engine.screen().width(), 844) << "the recording's window";
    EXPECT_EQ(engine.screen().hostWidth(), 1280);
    // The speed control, pressed by the viewer on the host's window.
    eng::GameObject* speed = engine.Find("replaySpeedBtn");
    ASSERT_TRUE(speed && speed->activeInHierarchy());
    const eng::Vector2 at = speed->rectTransform()->screenRect().center();
    const eng::Vector2 host{at.x * 1280.0f / 844.0f, at.y * 720.0f / 390.0f};
    for (int expected : {2, 4, 1}) {
        engine.input().PointerDown(host.x, host.y);
        engine.input().PointerUp(host.x, host.y);
        EXPECT_EQ(engine.stepsPerFrame(), expected);
    }
    int frames = 0;
    while (!(b->isWin || b->isLose) && frames < 60 * 120) {
        if (frames % 37 == 0) {  // the viewer taps the board now and then
            engine.input().PointerDown(500, 300);
            engine.input().PointerUp(520, 310);
        }
        engine.Step();
        ++frames;
    }
    gg::sim::SimResult watched = watch.Result();
    watched.frames = played.result.frames;
    EXPECT_EQ(gg::sim::ResultToJson(watched, false), gg::sim::ResultToJson(played.result, false));
    for (int i = 0; i < 200 && holder->playback; ++i) engine.Step();
    EXPECT_FALSE(holder->playback) << "the end goes back";
    EXPECT_EQ(engine.screen().width(), 1280);
}

TEST(ScriptedPlayerTest, BuildsTheFormationAndWinsWhereNoInputLoses) {
    const ServedLevel served = Serve("1-1");
    ASSERT_GT(served.level.formationData.formationType, 0);
    for (int seed : {1, 2, 3}) {
        const Played played = PlayScripted(served, seed);
        EXPECT_EQ(played.result.result, "win") << "seed " << seed;
        EXPECT_GE(played.formationAt, 0) << "seed " << seed << ": formation never reached";
        EXPECT_LT(played.formationAt, 10) << "seed " << seed;
        EXPECT_EQ(PlayScript(served, seed, {}).result, "lose") << "seed " << seed;
    }
}

TEST(ScriptedPlayerTest, PutsAFallenPieceBackFromItsCard) {
    const ServedLevel served = Serve("1-1");
    for (int card : {0, 4, 8}) {
        gg::sim::BattleSimulation battle(SetupFor(served, 1));
        std::string error;
        ASSERT_TRUE(battle.Start(error)) << error;
        gg::campaign::ScriptedPlayer player;
        gg::BattleManager* b = battle.battle();
        ASSERT_TRUE(b);
        while (b->timer < 3.0f) {
            player.BeforeFrame(battle.engine(), *b);
            ASSERT_TRUE(battle.Step());
        }
        ASSERT_TRUE(b->CardPiece(card));
        b->CardPiece(card)->hp = 0;  // falls on its next update
        bool gone = false;
        while (b->timer < 5.0f && (!gone || !b->CardPiece(card))) {
            player.BeforeFrame(battle.engine(), *b);
            ASSERT_TRUE(battle.Step());
            gone |= !b->CardPiece(card);
        }
        EXPECT_TRUE(gone);
        ASSERT_TRUE(b->CardPiece(card)) << "card " << card << " was not played again within 2 s";
        EXPECT_EQ(b->CardPiece(card)->hp, b->CardPiece(card)->hpMax);
        ASSERT_FALSE(player.played().empty());
        EXPECT_EQ(player.played().back().kind, gg::sim::Gesture::Kind::Place);
        EXPECT_EQ(player.played().back().card, card);
    }
}

}  // namespace
