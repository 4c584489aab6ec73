/*
 * Builds battle levels from plain records, starts a simulated battle on them and drives it frame
 * by frame with pointer events. Piece feeds Pieces, whose result passes through Level into a
 * Field; the Field constructor starts the simulation and runs one frame, so a test meets a battle
 * already under way. Time advances through Frames, which the pointer methods call after handing
 * over their event and Play calls after each step of its gesture. PieceAt and CardOn search the
 * live scene on each call, so a result should not be kept once its piece may be gone. The free
 * functions at the end fill the Gesture records that Play runs.
 */
#include "tests/game/battle/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include "client/net/BackendService.h"
#include "model/Utils.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "tools/battle-sim/GesturePlayer.h"

namespace gg::ctl {

// Values not passed in are the same for every piece. Tests lean on some of them, such as openChess
// 3 for the taps that open a rock, and change the others in the returned record before it goes
// into a level.
ChessData Piece(int kind, int hp, int attack, int element) {
    ChessData d;
    d.id = "P" + std::to_string(kind);
    d.chessType = kind;
    d.star = 3;
    d.speedMax = 1.0f;
    d.openChess = 3;
    d.chessAttribute = element;
    d.attackIndex = {13};
    d.bombInterval = 1;
    d.hpMax = {hp};
    d.attackMax = {attack};
    d.upgradeCount = {1};
    d.level = 1;
    return d;
}

// The result has nine pieces whatever the length of the list: Pieces({3, 2}) gives the kinds 3, 2
// and seven times 0, and kinds after the ninth are ignored.
std::vector<ChessData> Pieces(std::vector<int> kinds) {
    std::vector<ChessData> out;
    for (int i = 0; i < 9; ++i) {
        out.push_back(
            Piece(i < static_cast<int>(kinds.size()) ? kinds[static_cast<std::size_t>(i)] : 0));
    }
    return out;
}

CheckPointBase Level(std::vector<ChessData> pieces, int battleType, float length) {
    CheckPointBase level;
    level.battleType = battleType;
    CheckPointData row;
    // The row's time is in whole seconds, so a fraction is cut off: a length of 1.9 becomes 1.
    row.second = static_cast<int>(length);
    level.checkPointRoot.checkPoint.push_back(row);
    level.checkPointRoot.checkPointNameTW = "測試";
    level.chessDataRoot = std::move(pieces);
    return level;
}

Field::Field(CheckPointBase level, std::string levelId, std::uint64_t seed) {
    sim::SimSetup setup;
    setup.level = std::move(level);
    setup.levelId = std::move(levelId);
    setup.seed = seed;
    setup.keepLog = true;
    sim_ = std::make_unique<sim::BattleSimulation>(std::move(setup));
    std::string error;
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // start is recorded as a test failure and the first frame is left out.
    const bool started = sim_->Start(error);
    EXPECT_TRUE(started) << error;
    if (started) Frames(1);
}

Field::~Field() = default;

void Field::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        // Pumping first lets a reply that is ready be handled before the frame that follows, so
        // that frame already sees its effect.
        BackendService::PumpAll();
        engine().Step();
    }
}

void Field::Play(const sim::Gesture& g) {
    sim::GesturePlayer player({g});
    // Caps the loop at 100000 frames, so a gesture that never gets done cannot hang the test.
    // Because done() is asked after the frame, the gesture's last event has had a frame of its
    // own.
    int guard = 0;
    do {
        player.BeforeFrame(engine(), battle());
        Frames(1);
    } while (!player.done() && ++guard < 100000);
}

void Field::Down(eng::Vector2 p) {
    engine().input().PointerDown(p.x, p.y);
    Frames(1);
}
void Field::Move(eng::Vector2 p) {
    engine().input().PointerMove(p.x, p.y);
    Frames(1);
}
void Field::Up(eng::Vector2 p) {
    engine().input().PointerUp(p.x, p.y);
    Frames(1);
}

// With 12 frames the finger goes down at a, moves to 1/12 up to 11/12 of the way, then to b
// itself, and is released there: 14 engine frames in all. With frames at 1 or less the loop is
// skipped and the finger jumps straight to b.
void Field::Drag(eng::Vector2 a, eng::Vector2 b, int frames) {
    Down(a);
    for (int f = 1; f < frames; ++f) {
        const float t = static_cast<float>(f) / static_cast<float>(frames);
        Move({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
    Move(b);
    Up(b);
}

// The table is indexed by whole-board cells, so the half index is normalized first. Its height is
// replaced by CHESS_Y, which PieceAt needs because it compares all three coordinates.
eng::Vector3 Field::Cell(int halfIndex) {
    Utils::CellTable cells{};
    Utils::SetCheckBoardIndex(cells);
    const eng::Vector3 c = cells[static_cast<std::size_t>(Utils::NormalizeIndex(halfIndex))];
    return {c.x, Utils::CHESS_Y, c.z};
}

eng::Vector2 Field::CellPoint(int halfIndex) {
    return sim::GesturePlayer::CellPoint(halfIndex);
}

eng::Vector2 Field::WorldPoint(eng::Vector3 world) {
    const eng::Vector3 s = eng::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

eng::Vector2 Field::ElementPoint(const char* name) {
    return sim::GesturePlayer::ElementPoint(engine(), name);
}

eng::Vector2 Field::CardPoint(int card) {
    return sim::GesturePlayer::CardPoint(battle(), card);
}

std::vector<ChessController*> Field::PiecesOnBoard() {
    std::vector<ChessController*> out;
    for (eng::GameObject* o : engine().FindGameObjectsWithTag("Chess")) {
        // Objects that carry the tag but no ChessController are passed over.
        if (auto* p = o->GetComponent<ChessController>()) out.push_back(p);
    }
    return out;
}

// Goes by where the pieces stand and not by their checkboardIndex, so a piece that is being
// dragged away from the cell is not found on it.
ChessController* Field::PieceAt(int halfIndex) {
    const eng::Vector3 c = Cell(halfIndex);
    for (ChessController* p : PiecesOnBoard()) {
        const eng::Vector3 at = p->transform().position();
        if (Utils::SamePosition({at.x, at.y, at.z}, {c.x, c.y, c.z})) return p;
    }
    return nullptr;
}

int Field::CardOn(int halfIndex) {
    ChessController* p = PieceAt(halfIndex);
    // The test of p matters: on an empty cell p is null, and a card without a piece would
    // otherwise match it and be returned instead of -1.
    for (int i = 0; p && i < 9; ++i) {
        if (battle().CardPiece(i) == p) return i;
    }
    return -1;
}

EnemyController* Field::Enemy(eng::Vector3 at, int hp, const std::string& asset) {
    eng::GameObject* o = engine().Instantiate(asset, at, eng::Quaternion::Euler(0, 180, 0));
    EXPECT_NE(o, nullptr) << asset;
    // The expectation above does not stop the test, so this return keeps a missing asset from
    // being used; the caller then gets null.
    if (!o) return nullptr;
    auto* e = o->GetComponent<EnemyController>();
    // Full hit points, no attack and no speed give a target that neither moves nor hurts. They are
    // set before SetActive, so an enemy created inactive wakes up with them.
    e->hpMax = hp;
    e->hp = hp;
    e->attack = 0;
    e->speedMax = 0;
    o->SetActive(true);
    return e;
}

int Field::Count(const char* tag) {
    return static_cast<int>(engine().FindGameObjectsWithTag(tag).size());
}

int Field::CountNamed(const std::string& name) {
    int n = 0;
    for (eng::GameObject* o : engine().objects()) {
        // An object marked for destruction can still be in the engine's list, and one under a
        // hidden parent can be active itself, so both are tested.
        if (o->name() == name && !o->isDestroying() && o->activeInHierarchy()) ++n;
    }
    return n;
}

namespace {
// Leaves the other fields at their defaults; each function below sets those its kind of gesture
// needs.
sim::Gesture Make(sim::Gesture::Kind kind) {
    sim::Gesture g;
    g.kind = kind;
    return g;
}
}  // namespace

sim::Gesture Tap(int cell) {
    sim::Gesture g = Make(sim::Gesture::Kind::Tap);
    g.cell = cell;
    return g;
}
sim::Gesture MoveGesture(int from, int to) {
    sim::Gesture g = Make(sim::Gesture::Kind::Move);
    g.from = from;
    g.to = to;
    return g;
}
sim::Gesture Place(int card, int cell) {
    sim::Gesture g = Make(sim::Gesture::Kind::Place);
    g.card = card;
    g.cell = cell;
    return g;
}
sim::Gesture Recall(int cell) {
    sim::Gesture g = Make(sim::Gesture::Kind::Recall);
    g.cell = cell;
    return g;
}
sim::Gesture Skill() {
    return Make(sim::Gesture::Kind::Skill);
}
// The card is a place in the bar, not a board cell; tests get it from CardOn.
sim::Gesture Charge(int card, double seconds) {
    sim::Gesture g = Make(sim::Gesture::Kind::Charge);
    g.card = card;
    g.seconds = seconds;
    return g;
}
sim::Gesture Pause() {
    return Make(sim::Gesture::Kind::Pause);
}
sim::Gesture Resume() {
    return Make(sim::Gesture::Kind::Resume);
}

}  // namespace gg::ctl
