#include "tools/campaign-check/ScriptedPlayer.h"

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "client/level/CheckpointManager.h"
#include "engine/Engine.h"
#include "game/battle/BattleManager.h"
#include "game/battle/ChessUI.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/EnemyController.h"
#include "model/ChessUtils.h"
#include "model/Utils.h"

namespace gg::campaign {

namespace {

using ChessType = ChessUtils::ChessType;
using SkillType = ChessUtils::SkillType;

constexpr int kLanes = 3;
constexpr int kColumns = 5;  // columns of the player's half in each lane
constexpr float kNone = std::numeric_limits<float>::infinity();
constexpr float kEngaged = 1.8f;  // an enemy this close in front of a piece is fighting it

bool IsTower(int kind) {
    return kind == static_cast<int>(ChessType::DefenseTower) ||
           kind == static_cast<int>(ChessType::AttackTower);
}

// Long-range kinds hit down their own lane instead of a pattern of cells.
bool ShootsDownLane(int kind) {
    return kind == static_cast<int>(ChessType::Car) ||
           kind == static_cast<int>(ChessType::Artillery);
}

struct Offset {
    int lanes;    // across the lanes
    int columns;  // towards the enemies
};

Offset PatternOffset(int p) {
    if (p < 0 || p > 24) return {0, (((p % 5) + 5) % 5) - 2};
    return {p / 5 - 2, p % 5 - 2};
}

}  // namespace

struct ScriptedPlayer::Board {
    struct Piece {
        int card = 0;
        int kind = 0;
        int cell = 0;  // half index
        int lane = 0;
        int column = 0;
        int hp = 0;
        int hpMax = 1;
        bool spedUp = false;
        int taps = 0;
        bool charging = false;
        bool open = false;
        const std::vector<int>* pattern = nullptr;
        int interval = 0;     // a cannon's screen limit
        bool settled = true;  // not moved in the last few seconds
        double share() const { return hpMax > 0 ? static_cast<double>(hp) / hpMax : 0.0; }
        float z() const { return static_cast<float>(column - 4); }
    };
    struct Enemy {
        int lane = 0;
        float z = 0;  // cell centres of the player's half lie at z = column - 4
        int hp = 0;
    };
    struct Card {
        int card = 0;
        int kind = 0;
        int hpMax = 0;
        const std::vector<int>* pattern = nullptr;
        int interval = 0;
    };
    std::vector<Piece> pieces;  // living pieces on the board, in card order
    std::vector<Card> cards;    // cards whose piece is gone, in bar order
    std::vector<Enemy> enemies;
    std::array<bool, 15> free{};
    std::array<double, kLanes> pressure{};
    std::array<float, kLanes> frontEnemy{};  // z of the enemy nearest the gem, kNone if none
    std::array<int, kLanes> blockers{};      // pieces standing between that enemy and the gem
    std::array<int, kLanes> frontBlocker{};  // column of the foremost of them, -1 if none
    double timer = 0;

    bool LaneHasEnemies(int lane) const { return frontEnemy[lane] != kNone; }
    // The column where the lane's fighting happens: in front of its foremost blocker, or
    // where its nearest enemy walks. -1 when the lane is quiet.
    double FightColumn(int lane) const {
        if (!LaneHasEnemies(lane)) return -1;
        if (frontBlocker[lane] >= 0) return frontBlocker[lane] + 1;
        return frontEnemy[lane] + 4.0f;
    }
    // A card dropped here is accepted and the piece stands in front of the lane's enemies.
    bool Placeable(int cell) const {
        if (cell < 0 || cell >= 15 || !free[cell]) return false;
        const int lane = cell / kColumns;
        return static_cast<float>(cell % kColumns - 4) <= frontEnemy[lane] - 0.9f;
    }
    bool Engaged(const Piece& p) const {
        for (const Enemy& e : enemies) {
            if (e.lane == p.lane && e.z > p.z() && e.z - p.z() <= kEngaged) return true;
        }
        return false;
    }
    // True when a piece of this kind standing on `cell` hits an enemy at (lane, z).
    bool HitsAt(int kind, const std::vector<int>& pattern, int interval, int cell, int lane,
                float z) const {
        if (IsTower(kind)) return false;  // towers only stand and block
        const int own = cell / kColumns;
        const float pz = static_cast<float>(cell % kColumns - 4);
        if (kind == static_cast<int>(ChessType::Car)) {
            return lane == own && z - pz >= 0.5f && z - pz <= 10.5f;
        }
        if (kind == static_cast<int>(ChessType::Artillery)) {
            // The shell flies over the pieces in between: at least one, at most `interval`.
            if (lane != own || z - pz < 0.5f || z - pz > 10.5f) return false;
            int screens = 0;
            for (const Piece& p : pieces) screens += p.lane == own && p.z() > pz && p.z() < z;
            return screens >= 1 && screens <= (interval > 1 ? interval : 1);
        }
        for (int p : pattern) {
            const Offset o = PatternOffset(p);
            if (lane == own + o.lanes &&
                std::fabs(z + 4.0f - static_cast<float>(cell % kColumns + o.columns)) <= 0.6f)
                return true;
        }
        return false;
    }
    // True when the piece's attack reaches some enemy from `cell`.
    bool Reaches(int kind, const std::vector<int>& pattern, int interval, int cell) const {
        for (const Enemy& e : enemies) {
            if (HitsAt(kind, pattern, interval, cell, e.lane, e.z)) return true;
        }
        return false;
    }
    // True when some piece on the board hits an enemy at (lane, z).
    bool Covered(int lane, float z) const {
        for (const Piece& p : pieces) {
            if (HitsAt(p.kind, *p.pattern, p.interval, p.cell, lane, z)) return true;
        }
        return false;
    }
};

namespace {

using Board = ScriptedPlayer::Board;

Board Look(const BattleManager& battle) {
    Board b;
    b.timer = static_cast<double>(battle.timer);
    for (int h = 0; h < 15; ++h)
        b.free[static_cast<std::size_t>(h)] = !battle.indexExist[static_cast<std::size_t>(h)];
    const auto& data = battle.checkpointManager->checkPointBase.chessDataRoot;
    for (int i = 0; i < 9; ++i) {
        const ChessUI* card = battle.Card(i);
        if (!card) continue;
        const int d = card->GetDataIndex();
        if (d < 0 || d >= static_cast<int>(data.size())) continue;
        const ChessData& cd = data[static_cast<std::size_t>(d)];
        const ChessController* piece = battle.CardPiece(i);
        if (!card->GetCharacter()) {
            b.cards.push_back({i, cd.chessType, cd.HpAtLevel(), &cd.attackIndex});
            continue;
        }
        if (!piece || piece->hp <= 0) continue;
        const int h = Utils::DeNormalizeIndex(piece->checkboardIndex);
        if (h < 0 || h >= 15) continue;
        Board::Piece p;
        p.card = i;
        p.kind = piece->chessType;
        p.cell = h;
        p.lane = h / kColumns;
        p.column = h % kColumns;
        p.hp = piece->hp;
        p.hpMax = piece->hpMax > 0 ? piece->hpMax : 1;
        p.spedUp = piece->isSpeedUp;
        p.taps = piece->isSpeedUpCount;
        p.charging = piece->isAccumulate;
        p.open = piece->isBroken;
        p.pattern = &cd.attackIndex;
        p.interval = cd.bombInterval;
        b.pieces.push_back(p);
    }
    std::vector<eng::GameObject*> found;
    battle.engine().FindGameObjectsWithTag("Enemy", found);
    for (eng::GameObject* o : found) {
        const EnemyController* e = o->GetComponent<EnemyController>();
        if (!e || e->isDead || e->hp <= 0) continue;
        const eng::Vector3 at = o->transform().position();
        const long lane = std::lround(at.x + 2.0f);
        if (lane < 0 || lane >= kLanes) continue;
        b.enemies.push_back({static_cast<int>(lane), at.z, e->hp});
    }
    for (int lane = 0; lane < kLanes; ++lane) {
        const auto l = static_cast<std::size_t>(lane);
        b.frontEnemy[l] = kNone;
        b.frontBlocker[l] = -1;
        for (const Board::Enemy& e : b.enemies) {
            if (e.lane != lane) continue;
            if (e.z < b.frontEnemy[l]) b.frontEnemy[l] = e.z;
            const double distance = std::fmax(1.0, static_cast<double>(e.z) + 6.0);
            b.pressure[l] += e.hp * 10.0 / distance;
        }
        for (const Board::Piece& p : b.pieces) {
            if (p.lane == lane && p.z() < b.frontEnemy[l] - 0.5f) {
                ++b.blockers[l];
                if (p.column > b.frontBlocker[l]) b.frontBlocker[l] = p.column;
            }
        }
    }
    return b;
}

// How much a piece of this kind does from `cell`: the pressure of the lanes its attack
// covers where they are fought, and a lane it blocks when nothing else does.
double PlaceScore(const Board& b, int kind, const std::vector<int>& pattern, int interval,
                  int cell) {
    const int lane = cell / kColumns;
    const int column = cell % kColumns;
    const auto l = static_cast<std::size_t>(lane);
    double score = 0.001 * column;
    if (b.LaneHasEnemies(lane) && b.blockers[l] == 0) score += 2.0 * b.pressure[l] + 0.1 * column;
    if (IsTower(kind)) {
        if (b.LaneHasEnemies(lane) && column > b.frontBlocker[l]) score += 0.8 * b.pressure[l];
        return score;
    }
    if (ShootsDownLane(kind)) {
        if (b.LaneHasEnemies(lane) && b.HitsAt(kind, pattern, interval, cell, lane,
                                               static_cast<float>(b.FightColumn(lane) - 4.0)))
            score += b.pressure[l];
        return score;
    }
    for (int p : pattern) {
        const Offset o = PatternOffset(p);
        const int target = lane + o.lanes;
        if (target < 0 || target >= kLanes || !b.LaneHasEnemies(target)) continue;
        if (std::fabs(b.FightColumn(target) - (column + o.columns)) <= 0.5)
            score += b.pressure[static_cast<std::size_t>(target)];
    }
    return score;
}

// When no enemy is on the board: the lane with the fewest pieces, towards the middle.
double QuietScore(const Board& b, int cell) {
    const int lane = cell / kColumns;
    int count = 0;
    for (const Board::Piece& p : b.pieces) count += p.lane == lane;
    return -count - 0.01 * std::abs(cell % kColumns - 2);
}

sim::Gesture MakeGesture(sim::Gesture::Kind kind) {
    sim::Gesture g;
    g.kind = kind;
    return g;
}

// A move of `p` to the first free cell of the player's half from which it hits an
// enemy at (lane, z); false when there is none.
bool MoveWhereItHits(const Board& b, const Board::Piece& p, int lane, float z, sim::Gesture& out) {
    for (int cell = 0; cell < 15; ++cell) {
        if (!b.Placeable(cell) || !b.HitsAt(p.kind, *p.pattern, p.interval, cell, lane, z))
            continue;
        out = MakeGesture(sim::Gesture::Kind::Move);
        out.from = p.cell;
        out.to = cell;
        return true;
    }
    return false;
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(PlayerOptions options) : options_(options) {
    movedAt_.fill(-1.0e9);
}

ScriptedPlayer::~ScriptedPlayer() = default;

void ScriptedPlayer::BeforeFrame(eng::Engine& engine, const BattleManager& battle) {
    // The first frame lays the pieces out: the player starts once the clock runs.
    if (battle.isWin || battle.isLose || !battle.checkpointManager || battle.timer <= 0.0f) return;
    const double now = static_cast<double>(battle.timer);
    if (busy_ && finger_ && finger_->done()) {
        busy_ = false;
        freeAt_ = now + options_.reaction;
    }
    if (!busy_ && now >= freeAt_) {
        Board board = Look(battle);
        for (Board::Piece& p : board.pieces) {
            p.settled = now - movedAt_[static_cast<std::size_t>(p.card)] >= options_.settle;
        }
        sim::Gesture g;
        if (Decide(board, battle, g)) {
            g.t = now;
            for (const Board::Piece& p : board.pieces) {
                if (g.kind == sim::Gesture::Kind::Move && p.cell == g.from)
                    movedAt_[static_cast<std::size_t>(p.card)] = now;
            }
            played_.push_back(g);
            finger_ = std::make_unique<sim::GesturePlayer>(std::vector<sim::Gesture>{g});
            busy_ = true;
        } else {
            freeAt_ = now + options_.reaction;
        }
    }
    if (busy_) finger_->BeforeFrame(engine, battle);
}

bool ScriptedPlayer::Decide(const Board& b, const BattleManager& battle, sim::Gesture& out) {
    using K = sim::Gesture::Kind;

    // 1. A lane whose nearest enemy has nothing in front of it: block it, nearest first.
    int urgent = -1;
    for (int lane = 0; lane < kLanes; ++lane) {
        const auto l = static_cast<std::size_t>(lane);
        if (!b.LaneHasEnemies(lane) || b.blockers[l] > 0) continue;
        if (urgent < 0 || b.frontEnemy[l] < b.frontEnemy[static_cast<std::size_t>(urgent)])
            urgent = lane;
    }
    if (urgent >= 0) {
        int cell = -1;
        for (int c = kColumns - 1; c >= 0 && cell < 0; --c) {
            if (b.Placeable(urgent * kColumns + c)) cell = urgent * kColumns + c;
        }
        if (cell >= 0 && !b.cards.empty()) {
            // The sturdiest piece at hand that also hits the enemy from there holds the
            // lane; the sturdiest of all when none hits it.
            const float z = b.frontEnemy[static_cast<std::size_t>(urgent)];
            const auto fights = [&](const Board::Card& c) {
                return b.HitsAt(c.kind, *c.pattern, c.interval, cell, urgent, z) ||
                       b.HitsAt(c.kind, *c.pattern, c.interval, cell, urgent,
                                static_cast<float>(cell % kColumns - 3));
            };
            const Board::Card* best = &b.cards.front();
            for (const Board::Card& c : b.cards) {
                if (fights(c) != fights(*best) ? fights(c) : c.hpMax > best->hpMax) best = &c;
            }
            out = MakeGesture(K::Place);
            out.card = best->card;
            out.cell = cell;
            return true;
        }
        if (cell >= 0) {
            // A piece that nothing depends on comes over from a quieter lane.
            const Board::Piece* donor = nullptr;
            for (const Board::Piece& p : b.pieces) {
                const auto l = static_cast<std::size_t>(p.lane);
                if (p.lane == urgent || b.Engaged(p)) continue;
                if (b.LaneHasEnemies(p.lane) && b.blockers[l] <= 1 &&
                    p.z() < b.frontEnemy[l] - 0.5f)
                    continue;
                const auto hits = [&](const Board::Piece& q) {
                    return b.HitsAt(q.kind, *q.pattern, q.interval, cell, urgent,
                                    static_cast<float>(cell % kColumns - 3));
                };
                const auto dl = [&] { return static_cast<std::size_t>(donor->lane); };
                if (!donor || (hits(p) && !hits(*donor)) ||
                    (hits(p) == hits(*donor) &&
                     (b.pressure[l] < b.pressure[dl()] ||
                      (b.pressure[l] == b.pressure[dl()] && p.hp > donor->hp))))
                    donor = &p;
            }
            if (donor) {
                out = MakeGesture(K::Move);
                out.from = donor->cell;
                out.to = cell;
                return true;
            }
        }
    }

    // 1b. An enemy fighting a piece that nothing can hit (a tower, or a piece whose attack
    // reaches past it) would stand there for ever: bring a piece that hits it.
    for (int lane = 0; lane < kLanes; ++lane) {
        const auto l = static_cast<std::size_t>(lane);
        if (!b.LaneHasEnemies(lane) || b.blockers[l] == 0) continue;
        const float z = b.frontEnemy[l];
        if (z - static_cast<float>(b.frontBlocker[l] - 4) > kEngaged || b.Covered(lane, z))
            continue;
        for (const Board::Card& c : b.cards) {
            for (int cell = 0; cell < 15; ++cell) {
                if (!b.Placeable(cell) || !b.HitsAt(c.kind, *c.pattern, c.interval, cell, lane, z))
                    continue;
                out = MakeGesture(K::Place);
                out.card = c.card;
                out.cell = cell;
                return true;
            }
        }
        for (const Board::Piece& p : b.pieces) {
            const auto pl = static_cast<std::size_t>(p.lane);
            if (!p.settled || b.Engaged(p) ||
                (b.LaneHasEnemies(p.lane) && b.blockers[pl] <= 1 &&
                 p.z() < b.frontEnemy[pl] - 0.5f))
                continue;
            if (MoveWhereItHits(b, p, lane, z, out)) return true;
        }
        // The cells it could be hit from are taken: clear one for a piece that hits it.
        const auto spare = [&](const Board::Piece& p) {
            const auto pl = static_cast<std::size_t>(p.lane);
            return p.settled && !b.Engaged(p) &&
                   !(b.LaneHasEnemies(p.lane) && b.blockers[pl] <= 1 &&
                     p.z() < b.frontEnemy[pl] - 0.5f);
        };
        for (const Board::Piece& p : b.pieces) {
            if (!spare(p)) continue;
            for (const Board::Piece& q : b.pieces) {
                if (&q == &p || !spare(q) ||
                    !b.HitsAt(p.kind, *p.pattern, p.interval, q.cell, lane, z))
                    continue;
                int to = -1;
                for (int cell = 14; cell >= 0; --cell) {
                    if (!b.Placeable(cell) || cell == p.cell) continue;
                    if (to < 0 || (cell / kColumns == q.lane && to / kColumns != q.lane)) to = cell;
                }
                if (to < 0) continue;
                out = MakeGesture(K::Move);
                out.from = q.cell;
                out.to = to;
                return true;
            }
        }
    }

    // 2. The team skill, when its effect is needed now.
    const int skill = battle.skillData.skillType;
    if (skill >= 1 && skill <= 7 && battle.skillCD <= 0.0f) {
        int engaged = 0;
        double lowest = 1.0;
        for (const Board::Piece& p : b.pieces) {
            engaged += b.Engaged(p);
            if (p.share() < lowest) lowest = p.share();
        }
        int near = 0;
        for (const Board::Enemy& e : b.enemies) near += e.z <= 1.0f;
        bool use = false;
        switch (static_cast<SkillType>(skill)) {
            case SkillType::AddHpPercentage:
                use = lowest < options_.healBelow;
                break;
            case SkillType::AllInvincible:
            case SkillType::AllAttackUpSkill:
            case SkillType::AllSpeedUpSkill:
                use = engaged >= 2 || (engaged >= 1 && near >= 2);
                break;
            case SkillType::AllDizzySkill:
            case SkillType::AllSpeedDownSkill:
                use = near >= 2 || (engaged >= 1 && lowest < 0.5);
                break;
            case SkillType::AllAttackSkill:
                use = near >= 2 || b.enemies.size() >= 3;
                break;
            default:
                break;
        }
        if (use) {
            out = MakeGesture(K::Skill);
            return true;
        }
    }

    // 3. The General's charge pushes back the enemy in front of it.
    if (b.timer - lastCharge_ >= options_.chargeEvery) {
        for (const Board::Piece& p : b.pieces) {
            if (p.kind != static_cast<int>(ChessType::General) || !p.open || p.charging) continue;
            if (!b.Engaged(p)) continue;
            out = MakeGesture(K::Charge);
            out.card = p.card;
            out.seconds = options_.chargeSeconds;
            lastCharge_ = b.timer;
            return true;
        }
    }

    // 4. A piece about to fall while fighting goes back to its card (the recall stuns the
    // enemy in front of it); the card brings it back whole on the next gesture.
    if (options_.recall) {
        for (const Board::Piece& p : b.pieces) {
            if (p.share() >= options_.recallBelow || !b.Engaged(p)) continue;
            // Only when its card can go straight back on the same cell, and never the last
            // piece of a lane with no cell behind it to fall back on.
            const auto l = static_cast<std::size_t>(p.lane);
            if (b.frontEnemy[l] - p.z() < 0.9f) continue;
            if (b.blockers[l] <= 1 &&
                (p.column == 0 || !b.free[static_cast<std::size_t>(p.cell - 1)]))
                continue;
            out = MakeGesture(K::Recall);
            out.cell = p.cell;
            return true;
        }
    }

    // 5. Cards whose pieces are gone go back on the board where they help most.
    if (!b.cards.empty()) {
        double bestScore = -std::numeric_limits<double>::infinity();
        int bestCard = -1;
        int bestCell = -1;
        for (const Board::Card& c : b.cards) {
            for (int cell = 0; cell < 15; ++cell) {
                if (!b.Placeable(cell)) continue;
                const double s = b.enemies.empty()
                                     ? QuietScore(b, cell)
                                     : PlaceScore(b, c.kind, *c.pattern, c.interval, cell);
                if (s > bestScore) {
                    bestScore = s;
                    bestCard = c.card;
                    bestCell = cell;
                }
            }
        }
        if (bestCard >= 0) {
            out = MakeGesture(K::Place);
            out.card = bestCard;
            out.cell = bestCell;
            return true;
        }
    }

    // 6. The equipped formation, one move at a time, with pieces that are not fighting.
    const FormationData& formation = battle.checkpointManager->checkPointBase.formationData;
    if (options_.formation && formation.formationType > 0 && !battle.GetReachBattleFormat()) {
        struct Need {
            int cell;
            int kind;
        };
        int bestCost = 1 << 20;
        std::vector<Need> bestPlan;
        for (int anchor = 0; anchor < 15; ++anchor) {
            std::vector<Need> plan{{anchor, formation.primary.chessType}};
            bool fits = true;
            for (const IndexData& m : formation.secondary) {
                const Offset o = PatternOffset(m.chessIndex);
                const int lane = anchor / kColumns + o.lanes;
                const int column = anchor % kColumns + o.columns;
                if (lane < 0 || lane >= kLanes || column < 0 || column >= kColumns) {
                    fits = false;
                    break;
                }
                const int cell = lane * kColumns + column;
                bool same = false;
                for (const Need& n : plan) {
                    if (n.cell != cell) continue;
                    if (n.kind != m.chessType) fits = false;
                    same = true;
                }
                if (!same) plan.push_back({cell, m.chessType});
            }
            if (!fits) continue;
            int cost = 0;
            for (const Need& n : plan) {
                const Board::Piece* there = nullptr;
                for (const Board::Piece& p : b.pieces) {
                    if (p.cell == n.cell) there = &p;
                }
                if (there && there->kind == n.kind) continue;
                cost += there ? 2 : 1;
                if (!there && !b.free[static_cast<std::size_t>(n.cell)]) cost += 4;  // enemy
                int available = 0;
                for (const Board::Piece& p : b.pieces) available += p.kind == n.kind;
                for (const Board::Card& c : b.cards) available += c.kind == n.kind;
                if (available == 0) cost += 1 << 10;
            }
            if (cost < bestCost) {
                bestCost = cost;
                bestPlan = plan;
            }
        }
        const auto usedBy = [&](int cell) {
            for (const Need& n : bestPlan) {
                if (n.cell == cell) return true;
            }
            return false;
        };
        const auto inPlace = [&](const Board::Piece& p) {
            for (const Need& n : bestPlan) {
                if (n.cell == p.cell && n.kind == p.kind) return true;
            }
            return false;
        };
        const auto movable = [&](const Board::Piece& p) {
            if (!p.settled || b.Engaged(p)) return false;
            const auto l = static_cast<std::size_t>(p.lane);
            return !(b.LaneHasEnemies(p.lane) && b.frontEnemy[l] < 4.0f && b.blockers[l] <= 1 &&
                     p.z() < b.frontEnemy[l] - 0.5f);
        };
        for (const Need& n : bestCost < (1 << 10) ? bestPlan : std::vector<Need>{}) {
            const Board::Piece* there = nullptr;
            for (const Board::Piece& p : b.pieces) {
                if (p.cell == n.cell) there = &p;
            }
            if (there && there->kind == n.kind) continue;
            if (there) {
                // Make room: the piece in the way goes to a free cell of its own lane
                // outside the pattern, else to any such cell.
                if (!movable(*there)) break;
                int to = -1;
                for (int pass = 0; pass < 2 && to < 0; ++pass) {
                    for (int cell = 14; cell >= 0; --cell) {
                        if (!b.Placeable(cell) || usedBy(cell)) continue;
                        if (pass == 0 && cell / kColumns != there->lane) continue;
                        to = cell;
                        break;
                    }
                }
                if (to < 0) break;
                out = MakeGesture(K::Move);
                out.from = there->cell;
                out.to = to;
                return true;
            }
            if (!b.Placeable(n.cell)) break;
            // Bring a piece of the kind that is not already standing where the plan wants it.
            for (const Board::Piece& p : b.pieces) {
                if (p.kind != n.kind || inPlace(p) || !movable(p)) continue;
                out = MakeGesture(K::Move);
                out.from = p.cell;
                out.to = n.cell;
                return true;
            }
            for (const Board::Card& c : b.cards) {
                if (c.kind != n.kind) continue;
                out = MakeGesture(K::Place);
                out.card = c.card;
                out.cell = n.cell;
                return true;
            }
            break;
        }
    }

    // 7. A piece with nothing in reach moves to a free cell from which it hits the front
    // enemy of a lane that is fighting, the most pressed lane first (pieces of the reached
    // formation stay where they are).
    std::array<int, kLanes> order{0, 1, 2};
    for (int i = 0; i < kLanes; ++i) {
        for (int j = i + 1; j < kLanes; ++j) {
            const auto a = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
            const auto c = static_cast<std::size_t>(order[static_cast<std::size_t>(j)]);
            if (b.pressure[c] > b.pressure[a])
                std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
        }
    }
    const auto inFormation = [&](int kind) {
        if (!battle.GetReachBattleFormat() || formation.formationType <= 0) return false;
        if (kind == formation.primary.chessType) return true;
        for (const IndexData& m : formation.secondary) {
            if (m.chessType == kind) return true;
        }
        return false;
    };
    for (int lane : order) {
        const auto l = static_cast<std::size_t>(lane);
        if (!b.LaneHasEnemies(lane) || b.blockers[l] == 0) continue;
        const float z = b.frontEnemy[l];
        if (z - static_cast<float>(b.frontBlocker[l] - 4) > kEngaged) continue;
        for (const Board::Piece& p : b.pieces) {
            if (!p.settled || IsTower(p.kind) || inFormation(p.kind) || b.Engaged(p) ||
                b.Reaches(p.kind, *p.pattern, p.interval, p.cell))
                continue;
            const auto pl = static_cast<std::size_t>(p.lane);
            if (b.LaneHasEnemies(p.lane) && b.blockers[pl] <= 1 && p.z() < b.frontEnemy[pl] - 0.5f)
                continue;
            if (MoveWhereItHits(b, p, lane, z, out)) return true;
        }
    }

    // 8. A lane with enemies coming and at most one piece to hold them gets a piece that is
    // not fighting from a lane that has three or more, on its foremost free cell.
    for (int lane : order) {
        const auto l = static_cast<std::size_t>(lane);
        if (!b.LaneHasEnemies(lane) || b.blockers[l] > 1) continue;
        int to = -1;
        for (int c = kColumns - 1; c >= 0 && to < 0; --c) {
            if (b.Placeable(lane * kColumns + c)) to = lane * kColumns + c;
        }
        if (to < 0) continue;
        const Board::Piece* spare = nullptr;
        for (const Board::Piece& p : b.pieces) {
            const auto pl = static_cast<std::size_t>(p.lane);
            if (!p.settled || p.lane == lane || b.blockers[pl] < 3 || b.Engaged(p) ||
                inFormation(p.kind))
                continue;
            const bool idle = !b.Reaches(p.kind, *p.pattern, p.interval, p.cell);
            if (!spare ||
                (idle && b.Reaches(spare->kind, *spare->pattern, spare->interval, spare->cell)))
                spare = &p;
        }
        if (!spare) continue;
        out = MakeGesture(K::Move);
        out.from = spare->cell;
        out.to = to;
        return true;
    }

    // 9. Speed up the pieces that are hitting something, the most pressed lane first;
    // a piece whose taps have begun is finished first.
    const Board::Piece* tap = nullptr;
    for (const Board::Piece& p : b.pieces) {
        if (IsTower(p.kind) || p.spedUp || !p.open || p.charging) continue;
        if (!b.Reaches(p.kind, *p.pattern, p.interval, p.cell)) continue;
        if (!tap || p.taps > tap->taps ||
            (p.taps == tap->taps && b.pressure[static_cast<std::size_t>(p.lane)] >
                                        b.pressure[static_cast<std::size_t>(tap->lane)]))
            tap = &p;
    }
    if (tap) {
        out = MakeGesture(K::Tap);
        out.cell = tap->cell;
        return true;
    }
    return false;
}

std::string GestureScriptJson(const std::vector<sim::Gesture>& gestures) {
    using K = sim::Gesture::Kind;
    nlohmann::ordered_json script = nlohmann::ordered_json::array();
    for (const sim::Gesture& g : gestures) {
        nlohmann::ordered_json j;
        j["do"] = sim::GestureName(g.kind);
        if (g.kind == K::Build) {
            j["version"] = g.version;
            script.push_back(j);
            continue;
        }
        j["t"] = g.t;
        switch (g.kind) {
            case K::Tap:
            case K::Recall:
                j["cell"] = g.cell;
                break;
            case K::Move:
                j["from"] = g.from;
                j["to"] = g.to;
                break;
            case K::Place:
                j["card"] = g.card;
                j["cell"] = g.cell;
                break;
            case K::Charge:
                j["card"] = g.card;
                j["seconds"] = g.seconds;
                break;
            default:
                break;
        }
        script.push_back(j);
    }
    return script.dump();
}

}  // namespace gg::campaign
