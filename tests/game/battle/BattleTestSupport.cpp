/*
 * Builds small levels in code or loads them from the data folder, and runs them in a simulation
 * that a test moves on frame by frame. A level record goes into the Battle constructor, which
 * starts the simulation and runs one frame, so the pieces are on the board when it returns. The
 * helpers then look units up by tag on each call and keep no list of their own. Pointers they
 * return are good only until a frame removes the object.
 */
#include "BattleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/Utils.h"
#include "engine/GameObject.h"

namespace gg::test {

// The stat lists have one entry each, so the level has to stay 1; level 2 would read entry 1, past
// the end.
ChessData Piece(int kind, int element, std::vector<int> pattern, bool single) {
    ChessData d;
    d.id = std::string("P").append(std::to_string(kind));
    d.chessType = kind;
    d.star = 3;
    d.speedMax = 1.0f;
    d.openChess = 3;
    d.chessAttribute = element;
    d.attackIndex = std::move(pattern);
    d.singleAttack = single;
    d.bombInterval = 1;
    d.hpMax = {100};
    d.attackMax = {20};
    d.upgradeCount = {1};
    d.level = 1;
    return d;
}

// The id is also the name of the asset to spawn, so a kind used in a wave needs an id for which an
// asset exists.
EnemyData Kind(const std::string& id, int hp, int attack, float speed, int element,
               float bombDamage) {
    EnemyData e;
    e.id = id;
    e.hpMax = hp;
    e.attackMax = attack;
    e.speedMax = speed;
    e.chessAttribute = element;
    e.bombDamage = bombDamage;
    return e;
}

CheckPointBase Level(const ChessData& piece, std::vector<EnemyData> kinds,
                     std::vector<CheckPointData> rows, int battleType) {
    CheckPointBase level;
    level.battleType = battleType;
    level.checkPointRoot.checkPoint = std::move(rows);
    level.checkPointRoot.checkPointNameTW = "測試";
    level.enemyDataRoot = std::move(kinds);
    // Nine equal pieces make the shuffle harmless: whatever the seed, the same piece stands on
    // each start cell.
    for (int i = 0; i < 9; ++i) level.chessDataRoot.push_back(piece);
    return level;
}

CheckPointBase DataLevel(const std::string& file) {
    CheckPointBase level;
    std::string error;
    const bool ok =
        sim::LoadLevelFile(std::string(GG_SOURCE_DIR) + "/tests/game/battle/data/" + file, level, error);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is reported
    // and the test goes on with the level as it is.
    EXPECT_TRUE(ok) << error;
    return level;
}

Battle::Battle(CheckPointBase level, std::uint64_t seed, int roundTime, std::string levelId,
               bool keepLog) {
    sim::SimSetup setup;
    setup.level = std::move(level);
    setup.seed = seed;
    setup.roundTime = roundTime;
    setup.levelId = std::move(levelId);
    setup.keepLog = keepLog;
    // Far longer than the tests run, so the time limit does not end a battle before its win or
    // loss.
    setup.seconds = 100000;
    sim_ = std::make_unique<sim::BattleSimulation>(setup);
    std::string error;
    const bool started = sim_->Start(error);
    EXPECT_TRUE(started) << error;
    // The first frame lays out the board.
    sim_->Step();
}

void Battle::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        // Step returns false once the battle has ended, so fewer than n frames may run and the
        // clock may stand earlier than the test asked for.
        if (!sim_->Step()) return;
    }
}

// The table is built afresh on each call, so this works without a running battle. Only x and z
// come from it; the height is replaced by that of the pieces.
eng::Vector3 Battle::Cell(int halfIndex) {
    Utils::CellTable cells{};
    Utils::SetCheckBoardIndex(cells);
    const eng::Vector3 c = cells[static_cast<std::size_t>(Utils::NormalizeIndex(halfIndex))];
    return eng::Vector3{c.x, Utils::CHESS_Y, c.z};
}

std::vector<ChessController*> Battle::Pieces() {
    std::vector<ChessController*> out;
    for (eng::GameObject* o : engine().FindGameObjectsWithTag("Chess")) {
        if (auto* p = o->GetComponent<ChessController>()) out.push_back(p);
    }
    return out;
}

ChessController* Battle::PieceAt(int halfIndex) {
    for (ChessController* p : Pieces()) {
        // Pieces store the index in the full board's numbering, so it is turned back into a half
        // index before comparing.
        if (Utils::DeNormalizeIndex(p->checkboardIndex) == halfIndex) return p;
    }
    return nullptr;
}

void Battle::KeepOnly(std::vector<int> halfIndices) {
    for (ChessController* p : Pieces()) {
        const int h = Utils::DeNormalizeIndex(p->checkboardIndex);
        bool keep = false;
        for (int k : halfIndices) keep = keep || k == h;
        if (!keep) {
            // The taken mark is kept apart from the piece, so both are cleared here; otherwise the
            // cell would still count as occupied.
            manager().SetIndexExist(h, false);
            eng::Destroy(&p->gameObject());
        }
    }
    // Destroy takes effect at the end of a frame. This one frame makes the pieces disappear before
    // the test goes on, and moves the clock on by 1/60 s.
    Frames(1);
}

void Battle::MoveTo(ChessController& piece, int halfIndex) {
    // This must come before checkboardIndex changes, since the old cell is worked out from it.
    manager().SetIndexExist(Utils::DeNormalizeIndex(piece.checkboardIndex), false);
    piece.transform().SetPosition(Cell(halfIndex));
    piece.checkboardIndex = Utils::NormalizeIndex(halfIndex);
}

EnemyController* Battle::Enemy(const std::string& asset, eng::Vector3 at, int hp, int element,
                               bool boss, float speed) {
    eng::GameObject* o = engine().Instantiate(asset, at, eng::Quaternion::Euler(0, 180, 0));
    EXPECT_NE(o, nullptr) << asset;
    if (!o) return nullptr;
    auto* e = o->GetComponent<EnemyController>();
    e->hpMax = hp;
    e->hp = hp;
    e->attack = 10;
    e->speedMax = speed;
    e->resistance = element;
    e->isBoss = boss;
    if (boss) e->enemyID = o->name();
    // the gem at the end of the enemy's lane
    const int lane = static_cast<int>(std::lround(at.x)) + 3;
    e->originalTarget = engine().Find("Gem" + std::to_string(lane));
    // Switched on last, when the stats and the target are in place.
    o->SetActive(true);
    return e;
}

std::vector<EnemyController*> Battle::Enemies() {
    std::vector<EnemyController*> out;
    for (eng::GameObject* o : engine().FindGameObjectsWithTag("Enemy")) {
        if (auto* e = o->GetComponent<EnemyController>()) out.push_back(e);
    }
    return out;
}

}  // namespace gg::test
