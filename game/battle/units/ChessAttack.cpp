// The piece's searches for enemies, its blows and the General's charged push.

#include <algorithm>
#include <bit>
#include <cstring>

#include "client/level/CheckpointManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "game/battle/units/Arrow.h"
#include "game/battle/units/BattleLayers.h"
#include "game/battle/units/BattleView.h"
#include "game/battle/units/Bullet.h"
#include "game/battle/units/ChessController.h"
#include "game/battle/units/EnemyController.h"
#include "game/battle/units/HitProcedure.h"
#include "model/ChessUtils.h"
#include "model/Utils.h"

namespace gg {

namespace {

// Built on the first call and shared by all pieces. Its layerMask also goes to SameSearch, so the
// check for changes watches the same layers as the query.
const eng::QueryFilter& EnemyFilter() {
    static const eng::QueryFilter filter = [] {
        eng::QueryFilter f;
        f.tag = "Enemy";
        f.layerMask = BattleLayers::Only(BattleLayers::Bit(BattleLayers::Enemy));
        return f;
    }();
    return filter;
}

// Has no tag, because the Artillery needs pieces and enemies together in one list sorted by
// distance.
const eng::QueryFilter& UnitFilter() {
    static const eng::QueryFilter filter = [] {
        eng::QueryFilter f;
        f.layerMask = BattleLayers::Only(BattleLayers::Bit(BattleLayers::Enemy) |
                                         BattleLayers::Bit(BattleLayers::Piece));
        return f;
    }();
    return filter;
}

const eng::QueryFilter& PieceFilter() {
    static const eng::QueryFilter filter = [] {
        eng::QueryFilter f;
        f.tag = "Chess";
        f.layerMask = BattleLayers::Only(BattleLayers::Bit(BattleLayers::Piece));
        return f;
    }();
    return filter;
}

// An enemy marked isDead can still carry the tag, so the component is asked as well.
bool IsLiveEnemy(eng::Collider& c) {
    eng::GameObject& o = c.gameObject();
    if (!o.CompareTag("Enemy")) return false;
    const EnemyController* e = o.GetComponent<EnemyController>();
    return e && !e->isDead;
}

// Keeps the entries of found that pass keep, nearest to origin first.
template <class Keep>
void KeepSorted(const std::vector<eng::Collider*>& found, const eng::Vector3& origin, Keep keep,
                std::vector<ColliderCustom>& out) {
    out.clear();
    for (eng::Collider* c : found) {
        if (!keep(*c)) continue;
        // The distance is measured from origin, which the callers set to the piece and not to the
        // centre of the box.
        out.push_back({eng::Ref<eng::Collider>(c),
                       eng::Vector3::Distance(origin, c->gameObject().transform().position())});
    }
    SortByDistance(out);
}

// Cell n of the 5 by 5 pattern around the piece: n / 5 gives x and n % 5 gives z, each from -2 to
// 2. Cell 0 is (-2, -2), cell 12 the piece itself, cell 13 one step along +z.
eng::Vector3 PatternOffset(int n) {
    return {static_cast<float>(n / 5 - 2), 0.0f, static_cast<float>(n % 5 - 2)};
}

// Compares bytes, so 0.0 and -0.0 count as different. That costs one extra search at worst, while
// equal bytes surely mean the same place. The assertion rules out padding, which memcmp would
// compare too.
bool SameBits(const eng::Vector3& a, const eng::Vector3& b) {
    static_assert(sizeof(eng::Vector3) == 3 * sizeof(float));
    return std::memcmp(&a, &b, sizeof(eng::Vector3)) == 0;
}

// Half sizes: the box reaches 2.4 to each side, past the centres of the outermost pattern cells at
// 2.
const eng::Vector3 kAroundHalf{2.4f, 1.0f, 2.4f};
const eng::Vector3 kAheadHalf{0.4f, 1.0f, 5.0f};

}  // namespace

// Whether this search would look at what the last one looked at, unchanged; if not, notes
// what it looks at.
bool ChessController::SameSearch(const eng::Vector3& pos, const eng::Vector3& centre,
                                 const eng::Vector3& halfExtents, unsigned layerMask,
                                 unsigned cells) {
    eng::Engine& e = engine();
    eng::Physics& physics = e.physics();
    SearchSeen& seen = searchSeen_;
    const unsigned long long usability = e.usabilityEpoch();
    // halfExtents and layerMask are not compared themselves. That works because each kind uses one
    // fixed pair of them, so a new way of searching within a kind would have to be compared here
    // too.
    if (seen.kind != chessType || !SameBits(seen.pos, pos) || !SameBits(seen.centre, centre)) {
        seen.kind = chessType;
        seen.pos = pos;
        seen.centre = centre;
        seen.region = physics.RegionOf(centre, halfExtents);
    } else if (seen.usability == usability && seen.cells == cells &&
               !physics.FiledSince(seen.region, layerMask, seen.count)) {
        // Moves the mark forward, so that the next call asks just about what was filed after this
        // one.
        seen.count = physics.filingCount();
        return true;
    }
    // The state is noted before the search has run. A caller that gets false must therefore search
    // at once and refill its lists, or the next call could return true for stale results.
    seen.usability = usability;
    seen.cells = cells;
    seen.count = physics.filingCount();
    return false;
}

void ChessController::SetAttackFlag(bool on) {
    if (chessAnimator) attackParam_.SetBool(*chessAnimator, on);
}

void ChessController::ToAttack() {
    SetAttackFlag(true);
}
void ChessController::ToIdle() {
    SetAttackFlag(false);
}

// Finds the enemies standing on the cells of attackIndex. One box query collects the live enemies
// nearby, then each pattern cell picks those close to its centre into enemyTargets. The attack
// flag tells the animator whether there is anyone to hit.
void ChessController::CheckEnemy() {
    const eng::Vector3 pos = transform().position();
    // The pattern's cells in ascending order (each once).
    unsigned cells = 0;
    for (int n : attackIndex) {
        // Numbers outside 0 to 24 are dropped and duplicates fall together: {12, 7, 7} sets bits 7
        // and 12, which makes 4224.
        if (n >= 0 && n < 25) cells |= 1u << static_cast<unsigned>(n);
    }
    const bool anyCell = cells != 0;
    if (SameSearch(pos, pos, kAroundHalf, EnemyFilter().layerMask, cells)) {
        // enemyTargets still holds the last result, but the flag is set again because Update
        // lowers it while isAccumulate is on.
        if (anyCell) SetAttackFlag(!enemyTargets.empty());
        return;
    }
    engine().physics().OverlapBox(pos, kAroundHalf, colliders, EnemyFilter());
    KeepSorted(colliders, pos, IsLiveEnemy, colliderCustoms);
    enemyTargets.clear();
    // Where the found enemies stand (they do not move while the cells are looked at).
    if (anyCell) {
        enemyPositions_.clear();
        for (const ColliderCustom& entry : colliderCustoms) {
            eng::Collider* c = entry.colObject.get();
            // Runs parallel to colliderCustoms by index. A lost collider gets a placeholder to
            // keep the indices aligned, and the walk below skips that entry.
            enemyPositions_.push_back(c ? c->gameObject().transform().position() : eng::Vector3{});
        }
    }
    if (colliderCustoms.empty() && anyCell) {
        // Nothing to look for: the walk would only leave its last cell in indexVector.
        indexVector = pos + PatternOffset(31 - std::countl_zero(cells));
        cells = 0;
    }
    // Each round clears the lowest set bit, so 4224 yields cell 7, then 4096 yields cell 12, then
    // the loop ends. The targets are thus ordered by cell first and by distance from the piece
    // within a cell.
    for (; cells != 0; cells &= cells - 1) {
        const int n = std::countr_zero(cells);
        indexVector = pos + PatternOffset(n);
        for (std::size_t k = 0; k < colliderCustoms.size(); ++k) {
            if (!colliderCustoms[k].colObject.get()) continue;
            // Cells are 1 apart, so a radius of 0.6 still catches an enemy halfway between two
            // neighbours.
            if (eng::Vector3::Distance(enemyPositions_[k], indexVector) < 0.6f) {
                enemyTargets.push_back(colliderCustoms[k].colObject);
            }
        }
    }
    // The flag follows the targets once the pattern has any cell.
    if (anyCell) SetAttackFlag(!enemyTargets.empty());
}

// The Car has no pattern: it aims at the nearest live enemy in the strip ahead, and passes 0 for
// the cells.
void ChessController::CheckEnemyCar() {
    const eng::Vector3 pos = transform().position();
    const eng::Vector3 centre = pos + transform().forward() * 5.5f;
    if (!SameSearch(pos, centre, kAheadHalf, EnemyFilter().layerMask, 0)) {
        engine().physics().OverlapBox(centre, kAheadHalf, colliders, EnemyFilter());
        KeepSorted(colliders, pos, IsLiveEnemy, colliderCustoms);
    }
    if (colliderCustoms.empty()) {
        enemyTarget.reset();
    } else {
        // KeepSorted has put the nearest first. After an unchanged search this is still the list
        // of the earlier call.
        enemyTarget = &colliderCustoms.front().colObject->gameObject();
    }
    SetAttackFlag(static_cast<bool>(enemyTarget));
}

// Collects pieces and live enemies of the strip ahead in one list, nearest first, since
// AimArtillery has to count the pieces that stand before each enemy.
void ChessController::CheckEnemyArtillery() {
    const eng::Vector3 pos = transform().position();
    const eng::Vector3 centre = pos + transform().forward() * 5.5f;
    if (!SameSearch(pos, centre, kAheadHalf, UnitFilter().layerMask, 0)) {
        engine().physics().OverlapBox(centre, kAheadHalf, colliders, UnitFilter());
        KeepSorted(
            colliders, pos,
            [](eng::Collider& c) { return c.gameObject().CompareTag("Chess") || IsLiveEnemy(c); },
            colliderCustoms);
        artilleryCheckArray.clear();
        for (const ColliderCustom& entry : colliderCustoms) {
            artilleryCheckArray.push_back(&entry.colObject->gameObject());
        }
    }
    AimArtillery();
}

// The target two to bombInterval + 1 pieces behind, from what the search found.
void ChessController::AimArtillery() {
    // A shot needs at least three entries: two pieces and an enemy behind them.
    if (artilleryCheckArray.size() <= 2) {
        enemyTarget.reset();
    } else {
        int screens = 0;
        for (eng::GameObject* o : artilleryCheckArray) {
            // With bombInterval 1 the enemy must have exactly two pieces before it. In piece,
            // enemy, piece, enemy the first enemy is passed over at a count of 1 and the second is
            // taken at 2.
            if (o->CompareTag("Chess")) {
                ++screens;
            } else if (screens >= 2 && screens <= bombInterval + 1) {
                enemyTarget = o;
                break;
            }
        }
    }
    SetAttackFlag(static_cast<bool>(enemyTarget));
}

// Delivers the blow at stage 2 and ignores other stages. Car and Artillery launch a copy of their
// weapon at enemyTarget, the other kinds hit what CheckEnemy left in enemyTargets.
void ChessController::AttackReceiver(int stage) {
    if (stage != 2) return;
    if (audioSource) {
        // Stopping first restarts the sound when the previous blow is still heard.
        audioSource->Stop();
        audioSource->Play();
    }
    if (chessType == static_cast<int>(ChessType::Artillery) ||
        chessType == static_cast<int>(ChessType::Car)) {
        const bool isCar = chessType == static_cast<int>(ChessType::Car);
        eng::GameObject* weapon = isCar ? arrow.get() : bullet.get();
        if (eng::Debug::Missing(weapon, "ChessController",
                                isCar ? "template arrow" : "template bullet"))
            return;
        eng::GameObject* copy = engine().Instantiate(*weapon, weapon->transform().position(),
                                                     eng::Quaternion::identity());
        if (!copy) return;
        if (isCar) {
            if (Arrow* a = copy->GetComponent<Arrow>()) {
                a->SetTarget(enemyTarget.get());
                a->SetIsCopied(true);
            }
        } else if (Bullet* b = copy->GetComponent<Bullet>()) {
            // The target may have gone since the last search. Bullet::Update then removes the
            // shell.
            b->SetTarget(enemyTarget.get());
            b->SetIsCopied(true);
        }
        // Comes after the target and isCopied are set, so the copy is complete when it becomes
        // active.
        copy->SetActive(true);
        return;
    }
    for (const eng::Ref<eng::Collider>& target : enemyTargets) {
        // The list dates from the last search, so a collider may have vanished in between.
        eng::Collider* c = target.get();
        EnemyController* e = c ? c->gameObject().GetComponent<EnemyController>() : nullptr;
        if (e) ApplyHit(*this, *e);
        // Stops at the first entry, which is the nearest enemy in the lowest-numbered cell that
        // has one.
        if (singleAttack) break;
    }
}

// Steps through the charged push: 1 starts the sound, 2 speeds the animation up, 3 shows the
// effect, 4 resets everything. The sound source is the one on the piece's own object, fetched
// separately from audioSource.
void ChessController::AccumulateReceiver(int stage) {
    eng::AudioSource* baseSound = GetComponent<eng::AudioSource>();
    switch (stage) {
        case 1:
            if (baseSound) baseSound->Play();
            break;
        case 2:
            if (chessAnimator) chessAnimator->SetFloat("AccumulateSpeed", 3.0f);
            break;
        case 3:
            Accumulate(&gameObject());
            break;
        case 4:
            if (chessAnimator) {
                chessAnimator->SetFloat("Accumulate", 0.0f);
                chessAnimator->SetFloat("AccumulateSpeed", 0.1f);
            }
            // Lets Update search for enemies again, which it does not do during the charge.
            isAccumulate = false;
            if (baseSound) baseSound->Stop();
            break;
        default:
            break;
    }
}

void ChessController::Accumulate(eng::GameObject* piece) {
    eng::GameObject* effectTemplate = accumulate.get();
    if (!piece || eng::Debug::Missing(effectTemplate, "ChessController", "template accumulate"))
        return;
    const eng::Vector3 p = piece->transform().position();
    // Lies just above the ground and one step along +z from the piece, whatever the piece's own
    // height.
    eng::GameObject* copy = engine().Instantiate(*effectTemplate, {p.x, 0.01f, p.z + 1.0f},
                                                 eng::Quaternion::identity());
    if (!copy) return;
    // Start keeps the template inactive, so the copy has to be switched on.
    copy->SetActive(true);
    AccumulateCancel(copy);
}

void ChessController::AccumulateCancel(eng::GameObject* effect) {
    eng::Ref<eng::GameObject> ref(effect);
    // Holds a Ref and not the raw pointer, since the effect may be destroyed by other means before
    // the 0.15 seconds are over.
    StartSequence().Wait(0.15f).Then([ref] {
        if (eng::GameObject* e = ref.get()) eng::Destroy(e);
    });
}

// World position of pattern cell p around this piece, with the same numbering as PatternOffset: p
// = 8 gives x - 1 and z + 1.
eng::Vector3 ChessController::GetAroundVector3(int p) const {
    const eng::Vector3 pos = transform().position();
    // Numbers past the pattern keep the anchor's row.
    const int dx = (p >= 0 && p <= 24) ? p / 5 - 2 : 0;
    return {pos.x + static_cast<float>(dx), pos.y, pos.z + static_cast<float>(p % 5 - 2)};
}

// Checks the formation with this piece as its anchor. Pieces of another kind than the primary
// return early and leave the battle's flag as it is.
void ChessController::CheckReachBattleFormat() {
    if (eng::Debug::Missing(checkpointManager, "ChessController",
                            "level holder \"CheckpointManager\"") ||
        eng::Debug::Missing(battleManager, "ChessController", "battle on the main camera"))
        return;
    const FormationData& f = checkpointManager->GetFormationlData();
    if (f.formationType == static_cast<int>(FormationType::None)) return;
    if (f.primary.chessType != chessType) return;
    engine().physics().OverlapBox(transform().position(), {2.4f, 1.0f, 2.4f}, formationColliders,
                                  PieceFilter());
    // Stays true for an empty secondary list, so such a formation counts as reached by its primary
    // piece alone.
    bool all = true;
    for (const IndexData& member : f.secondary) {
        const eng::Vector3 target = GetAroundVector3(member.chessIndex);
        bool found = false;
        for (eng::Collider* c : formationColliders) {
            eng::GameObject& o = c->gameObject();
            if (!o.CompareTag("Chess")) continue;
            const ChessController* other = o.GetComponent<ChessController>();
            if (!other || other->chessType != member.chessType) continue;
            const eng::Vector3 at = o.transform().position();
            if (Utils::SamePosition({at.x, at.y, at.z}, {target.x, target.y, target.z})) {
                found = true;
                break;
            }
        }
        if (!found) {
            all = false;
            break;
        }
    }
    // Written on failure too, so the formation's effects end once a member leaves its place.
    battleManager->SetReachBattleFormat(all);
}

}  // namespace gg
