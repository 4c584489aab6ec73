// The scripted player of campaign-check, on the first campaign level as the server serves it
// to a new player: it plays through the gesture input (its gestures replayed as a battle-sim
// script give the same battle), it builds the equipped formation, it wins where doing
// nothing loses, and it plays the card of a fallen piece again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/BattleManager.h"
#include "base/Content.h"
#include "functions/LevelDocument.h"
#include "functions/PlayerState.h"
#include "model/level/LevelDocument.h"
#include "tools/battle-sim/BattleSimulation.h"
#include "tools/battle-sim/GestureScript.h"
#include "tools/campaign-check/ScriptedPlayer.h"
#include "game/battle/units/ChessController.h"

namespace {

// The length travels beside the parsed level because it is taken from the level's content source,
// not from the parsed document.
struct ServedLevel {
    gg::CheckPointBase level;
    double length = 0;
};

// Sends the level through text: the document built for a new player is dumped and parsed again, so
// the tests play what the parser makes of it. The id must exist in the content, since the lookup
// is dereferenced unchecked.
ServedLevel Serve(const std::string& id) {
    const auto content = gg::server::LoadGameContent(std::string(GG_SOURCE_DIR) + "/content/game");
    const auto state = gg::server::NewPlayerState(content, 0);
    const auto& source = *content.Level(id);
    const auto parsed =
        gg::ParseLevelDocument(gg::server::BuildLevelDocument(source, state, content).dump());
    // EXPECT, because gtest's ASSERT macros need a void function. A failed parse is therefore
    // recorded and the test goes on with a default level.
    EXPECT_TRUE(parsed.level) << parsed.error;
    return {parsed.level ? *parsed.level : gg::CheckPointBase{},
            static_cast<double>(gg::server::BattleLengthOf(source))};
}

// Scripted and replayed battles share this setup, so for one seed they differ only in their input.
// A level of 60 s may run for 180 s.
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
    // Stays at -1 if the formation is never reached.
    double formationAt = -1;  // battle clock when the formation was first reached
};

Played PlayScripted(const ServedLevel& served, int seed) {
    gg::sim::BattleSimulation battle(SetupFor(served, seed));
    std::string error;
    EXPECT_TRUE(battle.Start(error)) << error;
    gg::campaign::ScriptedPlayer player;
    Played out;
    for (;;) {
        // Fetched anew each frame and possibly null; such a frame is stepped without the player.
        gg::BattleManager* b = battle.battle();
        // Must come before Step, so that the gesture's pointer events belong to the frame about to
        // run.
        if (b) player.BeforeFrame(battle.engine(), *b);
        if (!battle.Step()) break;
        // The test for a negative value keeps the first time; later frames in formation don't
        // overwrite it.
        if (b && b->GetReachBattleFormat() && out.formationAt < 0) out.formationAt = b->timer;
    }
    out.result = battle.Result();
    out.gestures = player.played();
    return out;
}

gg::sim::SimResult PlayScript(const ServedLevel& served, int seed,
                              std::vector<gg::sim::Gesture> gestures) {
    // An empty gesture list gives a battle without input.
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
        // Going through the JSON text also covers writing and parsing: a value changed on the way
        // could alter the replay.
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

TEST(ScriptedPlayerTest, BuildsTheFormationAndWinsWhereNoInputLoses) {
    const ServedLevel served = Serve("1-1");
    ASSERT_GT(served.level.formationData.formationType, 0);
    for (int seed : {1, 2, 3}) {
        const Played played = PlayScripted(served, seed);
        EXPECT_EQ(played.result.result, "win") << "seed " << seed;
        EXPECT_GE(played.formationAt, 0) << "seed " << seed << ": formation never reached";
        // Both bounds are needed: the -1 of a formation never reached would pass this one alone.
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
        // Gives the player three seconds of battle to put the card's piece on the board.
        while (b->timer < 3.0f) {
            player.BeforeFrame(battle.engine(), *b);
            ASSERT_TRUE(battle.Step());
        }
        ASSERT_TRUE(b->CardPiece(card));
        b->CardPiece(card)->hp = 0;  // falls on its next update
        bool gone = false;
        // Waits for the piece to go and then return, until 5 s at most. Without `gone` the loop
        // would end at once, as the piece still stands there with 0 hit points.
        while (b->timer < 5.0f && (!gone || !b->CardPiece(card))) {
            player.BeforeFrame(battle.engine(), *b);
            ASSERT_TRUE(battle.Step());
            gone |= !b->CardPiece(card);
        }
        EXPECT_TRUE(gone);
        ASSERT_TRUE(b->CardPiece(card)) << "card " << card << " was not played again within 2 s";
        // Full hit points show that this is a fresh piece, not the one set to 0.
        EXPECT_EQ(b->CardPiece(card)->hp, b->CardPiece(card)->hpMax);
        ASSERT_FALSE(player.played().empty());
        // The loop stops on the first frame with the piece back, so the latest gesture should be
        // the one that placed it.
        EXPECT_EQ(player.played().back().kind, gg::sim::Gesture::Kind::Place);
        EXPECT_EQ(player.played().back().card, card);
    }
}

}  // namespace
