// Box volumes: contacts (begin, stay, end) once per frame, overlap queries and ray
// casts, checked against a brute-force answer as the grid fills up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Random.h"

namespace {

using eng::BoxCollider;
using eng::Collider;
using eng::Component;
using eng::Engine;
using eng::GameObject;
using eng::Vector3;

std::vector<std::string>* g_contacts = nullptr;

struct ContactLog : Component {
    ContactLog() = default;
    ContactLog(const ContactLog&) = default;
    void OnTriggerEnter(Collider& o) override { Note("enter", o); }
    void OnTriggerStay(Collider& o) override { Note("stay", o); }
    void OnTriggerExit(Collider& o) override { Note("exit", o); }
    void Note(const char* what, Collider& o) {
        if (!g_contacts) return;
        g_contacts->push_back(std::to_string(engine().time().frameCount) + " " + name() + " " +
                              what + " " + o.name());
    }
};

GameObject* Box(Engine& e, const std::string& name, Vector3 pos, Vector3 size = {1, 1, 1},
                bool trigger = true, const std::string& tag = "Untagged") {
    GameObject* o = e.CreateGameObject(name);
    o->SetTag(tag);
    o->transform().SetPosition(pos);
    auto* c = o->AddComponent<BoxCollider>(Vector3{}, size);
    c->SetTrigger(trigger);
    o->AddComponent<ContactLog>();
    return o;
}

// A square grid from -extent to extent on x and z (the default cell size unless given).
eng::EngineConfig Grid(float extent, float cell = 0) {
    eng::EngineConfig cfg;
    cfg.physicsMinX = -extent;
    cfg.physicsMaxX = extent;
    cfg.physicsMinZ = -extent;
    cfg.physicsMaxZ = extent;
    if (cell > 0) cfg.physicsCellSize = cell;
    return cfg;
}

// The boxes a query box meets, in creation order, by a check of every volume; objects on
// a layer the mask leaves out are skipped (layers outside 0..31 are never left out).
std::vector<Collider*> EveryBoxMeeting(Engine& e, Vector3 centre, Vector3 half,
                                       unsigned layerMask = ~0u) {
    std::vector<Collider*> found;
    const eng::Bounds q{centre, half};
    for (GameObject* g : e.objects()) {
        const int l = g->layer();
        if (l >= 0 && l < 32 && (layerMask & (1u << l)) == 0) continue;
        auto* bc = g->GetComponent<BoxCollider>();
        if (bc && q.Intersects(bc->bounds())) found.push_back(bc);
    }
    return found;
}

class Contacts : public ::testing::Test {
protected:
    void SetUp() override { g_contacts = &log; }
    void TearDown() override { g_contacts = nullptr; }
    std::vector<std::string> log;
};

TEST_F(Contacts, BeginStayEndOncePerFrameToBothSides) {
    Engine e;
    Box(e, "Gem", {0, 0, 0});
    GameObject* enemy = Box(e, "Enemy", {0, 0, 3});
    e.Step();  // apart
    EXPECT_TRUE(log.empty());
    enemy->transform().SetPosition({0, 0, 0.5f});
    e.Step();
    e.Step();
    enemy->transform().SetPosition({0, 0, -3});
    e.Step();
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"2 Gem enter Enemy", "2 Enemy enter Gem",
                                             "3 Gem stay Enemy", "3 Enemy stay Gem",
                                             "4 Gem exit Enemy", "4 Enemy exit Gem"}));
}

TEST_F(Contacts, PairsAreDeliveredInCreationOrderWithinAFrame) {
    Engine e;
    Box(e, "A", {0, 0, 0});
    Box(e, "B", {0.5f, 0, 0});
    Box(e, "C", {-0.5f, 0, 0});
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"1 A enter B", "1 B enter A", "1 A enter C",
                                             "1 C enter A"}));
}

TEST_F(Contacts, NeedAtLeastOneTriggerAndTouchingIsNotOverlapping) {
    Engine e;
    Box(e, "Solid1", {0, 0, 0}, {1, 1, 1}, false);
    Box(e, "Solid2", {0.5f, 0, 0}, {1, 1, 1}, false);
    Box(e, "Touch", {0, 0, 1}, {1, 1, 1}, true);  // faces meet at z = 0.5
    e.Run(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(Contacts, IgnoredLayerPairsMakeNoContactsButQueriesStillSeeThem) {
    Engine e;
    const int enemies = 8;
    e.physics().IgnoreLayerCollision(enemies, enemies);
    EXPECT_TRUE(e.physics().GetIgnoreLayerCollision(enemies, enemies));
    GameObject* a = Box(e, "E1", {0, 0, 0});
    GameObject* b = Box(e, "E2", {0.1f, 0, 0});
    GameObject* gem = Box(e, "Gem", {0, 0, 0.2f});
    a->SetLayer(enemies);
    b->SetLayer(enemies);
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"1 E1 enter Gem", "1 Gem enter E1", "1 E2 enter Gem",
                                             "1 Gem enter E2"}));
    EXPECT_EQ(e.physics().OverlapBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}).size(), 3u);
    eng::QueryFilter notEnemies;
    notEnemies.layerMask = ~(1u << enemies);
    EXPECT_EQ(e.physics().OverlapBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, notEnemies).front()->name(),
              gem->name());
}

TEST_F(Contacts, DestroyedOrDeactivatedVolumeEndsTheContactForTheOtherSide) {
    Engine e;
    GameObject* field = Box(e, "Dizzy", {0, 0, 0});
    GameObject* a = Box(e, "A", {0, 0, 0.2f});
    GameObject* b = Box(e, "B", {0, 0, -0.2f});
    e.Step();
    log.clear();
    e.Destroy(a);
    b->SetActive(false);
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"2 Dizzy exit A", "2 Dizzy exit B"}));
    log.clear();
    e.Destroy(field);
    b->SetActive(true);
    e.Step();  // the field is gone by the contact phase of this frame
    EXPECT_EQ(log, (std::vector<std::string>{}));
}

// A volume destroyed by an Update, in a frame where nothing else changes: the contact
// pass of that same frame already sees it unusable and ends the contact (an exit, no
// stay), whether its object or only its volume component goes.
TEST_F(Contacts, VolumeDestroyedInUpdateEndsItsContactInThatFramesPass) {
    struct Destroys : Component {
        eng::Ref<GameObject> target;
        bool wholeObject = true;
        bool armed = false;
        void Update(float) override {
            if (!armed || !target.get()) return;
            armed = false;
            if (wholeObject) {
                engine().Destroy(target.get());
            } else {
                engine().Destroy(target->GetComponent<BoxCollider>());
            }
        }
    };
    struct Case {
        bool wholeObject;
        std::vector<std::string> expected;  // the object that keeps living hears it too
    };
    const Case cases[] = {{true, {"3 Field exit A"}},
                          {false, {"3 Field exit A", "3 A exit Field"}}};
    for (const Case& c : cases) {
        log.clear();
        Engine e;
        Box(e, "Field", {0, 0, 0});
        GameObject* a = Box(e, "A", {0, 0, 0.2f});
        auto* killer = e.CreateGameObject("Killer")->AddComponent<Destroys>();
        killer->target = eng::Ref<GameObject>(a);
        killer->wholeObject = c.wholeObject;
        e.Step();
        e.Step();
        log.clear();
        killer->armed = true;
        e.Step();
        e.Step();
        EXPECT_EQ(log, c.expected) << (c.wholeObject ? "object" : "volume component");
    }
}

TEST_F(Contacts, DestroyedDuringContactsLeavesAtTheEndOfTheFrame) {
    Engine e;
    struct EatsEnemies : Component {
        void OnTriggerEnter(Collider& o) override {
            if (o.CompareTag("Enemy")) engine().Destroy(&o.gameObject());
        }
    };
    GameObject* gem = Box(e, "Gem", {0, 0, 0});
    gem->AddComponent<EatsEnemies>();
    GameObject* dizzy = Box(e, "Dizzy", {0, 0, 0.4f});
    (void)dizzy;
    Box(e, "Enemy", {0, 0, 0.2f}, {1, 1, 1}, true, "Enemy");
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"1 Gem enter Dizzy", "1 Dizzy enter Gem",
                                             "1 Gem enter Enemy", "1 Dizzy enter Enemy",
                                             "1 Gem exit Enemy", "1 Dizzy exit Enemy"}));
    EXPECT_EQ(e.Find("Enemy"), nullptr);
}

// Most volumes stand still while a few move, and any of them may be switched off
// and on, lose or gain its trigger flag or change layer, and layer pairs may be
// ignored or heard again: each frame's contacts (enter or stay) must be exactly the
// pairs a check of every pair finds, although only changed volumes look around.
TEST_F(Contacts, AgreeWithEveryPairAsSomeVolumesMoveAndOthersChangeInPlace) {
    Engine e(Grid(8));
    eng::Random rnd(7);
    auto coord = [&](int range) {
        return static_cast<float>(rnd.Range(-range * 10, range * 10)) / 10.0f;
    };
    std::vector<GameObject*> objs;
    for (int i = 0; i < 60; ++i) {
        const float s = 0.5f + static_cast<float>(rnd.Range(0, 25)) / 10.0f;
        GameObject* o = Box(e, "b" + std::to_string(i), {coord(6), 0, coord(6)}, {s, 1, s},
                            rnd.Range(0, 4) != 0);
        o->SetLayer(rnd.Range(8, 11));
        objs.push_back(o);
    }
    for (int frame = 0; frame < 300; ++frame) {
        for (std::size_t i = 0; i < objs.size(); ++i) {
            GameObject* o = objs[i];
            auto* c = o->GetComponent<BoxCollider>();
            if (i % 6 == 0) o->transform().SetPosition({coord(6), 0, coord(6)});
            switch (rnd.Range(0, 60)) {
                case 0:
                    o->SetActive(!o->activeSelf());
                    break;
                case 1:
                    c->SetEnabled(!c->enabled());
                    break;
                case 2:
                    c->SetTrigger(!c->isTrigger());
                    break;
                case 3:
                    o->SetLayer(rnd.Range(8, 11));
                    break;
                default:
                    break;
            }
        }
        if (frame % 40 == 10) e.physics().IgnoreLayerCollision(8, 9, true);
        if (frame % 40 == 30) e.physics().IgnoreLayerCollision(8, 9, false);
        log.clear();
        e.Step();
        std::vector<std::string> seen, expected;
        const std::string prefix = std::to_string(e.time().frameCount) + " ";
        for (const std::string& line : log) {
            if (line.find(" exit ") != std::string::npos) continue;
            const std::size_t at = line.find(' ', prefix.size());
            const std::size_t kindEnd = line.find(' ', at + 1);
            seen.push_back(line.substr(prefix.size(), at - prefix.size()) + "-" +
                           line.substr(kindEnd + 1));
        }
        for (GameObject* a : objs) {
            for (GameObject* b : objs) {
                if (a == b) continue;
                auto* ca = a->GetComponent<BoxCollider>();
                auto* cb = b->GetComponent<BoxCollider>();
                if (!ca->isActiveAndEnabled() || !cb->isActiveAndEnabled()) continue;
                if (!ca->isTrigger() && !cb->isTrigger()) continue;
                if (e.physics().GetIgnoreLayerCollision(a->layer(), b->layer())) continue;
                if (ca->bounds().Intersects(cb->bounds())) {
                    expected.push_back(a->name() + "-" + b->name());
                }
            }
        }
        std::sort(seen.begin(), seen.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(seen, expected) << "frame " << frame;
    }
}

TEST(Overlap, ResultsInCreationOrderWithFilters) {
    Engine e;
    Box(e, "c1", {2, 0, 0}, {1, 1, 1}, true, "Chess");
    Box(e, "e1", {0, 0, 1}, {1, 1, 1}, true, "Enemy");
    Box(e, "far", {9, 0, 9}, {1, 1, 1}, true, "Enemy");
    Box(e, "c2", {-2, 0, -2}, {1, 1, 1}, false, "Chess");
    GameObject* off = Box(e, "off", {0, 0, 0}, {1, 1, 1}, true, "Enemy");
    off->SetActive(false);
    auto names = [](const std::vector<Collider*>& v) {
        std::vector<std::string> n;
        for (Collider* c : v) n.push_back(c->name());
        return n;
    };
    std::vector<Collider*> out;
    EXPECT_EQ(e.physics().OverlapBox({0, 0, 0}, {2.4f, 1, 2.4f}, out), 3);
    EXPECT_EQ(names(out), (std::vector<std::string>{"c1", "e1", "c2"}));
    eng::QueryFilter enemies;
    enemies.tag = "Enemy";
    EXPECT_EQ(names(e.physics().OverlapBox({0, 0, 0}, {2.4f, 1, 2.4f}, enemies)),
              (std::vector<std::string>{"e1"}));
    eng::QueryFilter solids;
    solids.includeTriggers = false;
    EXPECT_EQ(names(e.physics().OverlapBox({0, 0, 0}, {2.4f, 1, 2.4f}, solids)),
              (std::vector<std::string>{"c2"}));
    // A volume that moved is found at its new place by the next query.
    e.Find("far")->transform().SetPosition({0, 0, -1});
    e.physics().OverlapBox({0, 0, 0}, {0.6f, 1, 0.6f}, out);
    EXPECT_EQ(names(out), (std::vector<std::string>{"e1", "far"}));
    // Sunk below the board: out of every box laid on it.
    e.Find("e1")->transform().SetPosition({0, -2, 1});
    e.physics().OverlapBox({0, 0, 0}, {2.4f, 1, 2.4f}, out);
    EXPECT_EQ(names(out), (std::vector<std::string>{"c1", "far", "c2"}));
}

TEST(Overlap, GridAgreesWithBruteForceAsVolumesMoveAndGo) {
    Engine e(Grid(10));
    eng::Random rnd(99);
    auto coord = [&](int range) {
        return static_cast<float>(rnd.Range(-range * 10, range * 10)) / 10.0f;
    };
    std::vector<eng::Ref<GameObject>> objs;
    for (int i = 0; i < 400; ++i) {
        // Some lie outside the grid's area or are huge.
        float s = i % 50 == 0 ? 30.0f : 0.2f + static_cast<float>(rnd.Range(0, 30)) / 10.0f;
        objs.push_back(
            Box(e, "b" + std::to_string(i), {coord(14), coord(2), coord(14)}, {s, s, s}));
    }
    std::vector<Collider*> out;
    for (int round = 0; round < 200; ++round) {
        GameObject* o =
            objs[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(objs.size())))].get();
        if (!o) continue;  // destroyed in an earlier round
        if (round % 7 == 0) {
            e.Destroy(o);
            e.Step();
        } else {
            o->transform().SetPosition({coord(14), coord(2), coord(14)});
        }
        Vector3 c{coord(12), coord(2), coord(12)};
        Vector3 h{static_cast<float>(rnd.Range(1, 40)) / 10.0f, 1,
                  static_cast<float>(rnd.Range(1, 40)) / 10.0f};
        e.physics().OverlapBox(c, h, out);
        ASSERT_EQ(out, EveryBoxMeeting(e, c, h)) << "round " << round;
    }
}

// Query boxes whose edges sit exactly on cell borders, just either side of them, on
// the grid's own edges or far past them (cells are found by rounding down and
// clamping); each must find what a check of every volume finds.
TEST(Overlap, QueriesOnCellBordersAndPastTheGridAgreeWithBruteForce) {
    Engine e(Grid(6, 2));
    // A row of small boxes across every cell border and past both edges.
    for (int i = 0; i < 31; ++i) {
        const float x = -7.5f + 0.5f * static_cast<float>(i);
        Box(e, "x" + std::to_string(i), {x, 0, 0.5f * static_cast<float>(i % 5) - 1},
            {0.3f, 1, 0.3f});
        Box(e, "z" + std::to_string(i), {0.5f * static_cast<float>(i % 5) - 1, 0, x},
            {0.3f, 1, 0.3f});
    }
    const float big = 1e6f;
    struct Query {
        Vector3 centre, half;
    };
    const Query queries[] = {
        {{-4, 0, 0}, {0.001f, 1, 8}},        // thin box on the border x = -4
        {{-2, 0, 0}, {0.2f, 1, 8}},          // either side of x = -2
        {{0, 0, -2}, {8, 1, 0.15f}},         // across z = -2
        {{-6, 0, -6}, {0.1f, 1, 0.1f}},      // the grid's lowest corner
        {{6, 0, 6}, {0.1f, 1, 0.1f}},        // its highest corner
        {{-7, 0, 0}, {1.2f, 1, 8}},          // from outside into the first column
        {{7, 0, 0}, {1.2f, 1, 8}},           // from outside into the last column
        {{0, 0, 0}, {big, 1, 0.4f}},         // far past both x edges
        {{0, 0, 0}, {0.4f, 1, big}},         // far past both z edges
        {{-big, 0, 0}, {big - 3.9f, 1, 8}},  // from far below up to x = -3.9
        {{big, 0, 0}, {big - 1.9f, 1, 8}},   // from x = 1.9 to far above
        {{1.999f, 0, 1.999f}, {0.002f, 1, 0.002f}},
        {{-20, 0, -20}, {1, 1, 1}},  // wholly outside: nothing
    };
    std::vector<Collider*> out;
    int index = 0;
    for (const Query& q : queries) {
        e.physics().OverlapBox(q.centre, q.half, out);
        EXPECT_EQ(out, EveryBoxMeeting(e, q.centre, q.half)) << "query " << index;
        ++index;
    }
}

// Volumes on several layers that creep (staying in their cells), jump, change layer
// and go; masked queries must still see exactly what a check of every volume finds.
TEST(Overlap, LayerMasksAgreeWithBruteForceAsVolumesCreepJumpAndChangeLayer) {
    Engine e(Grid(10, 1));
    eng::Random rnd(7);
    auto coord = [&](int range) {
        return static_cast<float>(rnd.Range(-range * 10, range * 10)) / 10.0f;
    };
    const int layers[] = {0, 3, 8, 9, 31, 40};  // 40: outside 0..31, every mask takes it
    auto pick = [&] { return layers[rnd.Range(0, 6)]; };
    std::vector<eng::Ref<GameObject>> objs;
    for (int i = 0; i < 300; ++i) {
        float s = i % 60 == 0 ? 25.0f : 0.2f + static_cast<float>(rnd.Range(0, 20)) / 10.0f;
        GameObject* o =
            Box(e, "b" + std::to_string(i), {coord(12), coord(2), coord(12)}, {s, s, s});
        o->SetLayer(pick());
        objs.push_back(o);
    }
    const unsigned masks[] = {~0u, 1u << 9, (1u << 8) | (1u << 3), ~(1u << 9), 0u};
    std::vector<Collider*> out;
    for (int round = 0; round < 400; ++round) {
        GameObject* o =
            objs[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(objs.size())))].get();
        if (o) {
            Vector3 p = o->transform().position();
            switch (round % 11) {
                case 0:
                    e.Destroy(o);
                    e.Step();
                    break;
                case 1:
                    o->SetLayer(pick());
                    break;
                case 2:
                    o->transform().SetPosition({coord(12), coord(2), coord(12)});
                    break;
                default:  // a small step, mostly within the same cells
                    o->transform().SetPosition({p.x + 0.01f, p.y, p.z - 0.02f});
                    break;
            }
        }
        eng::QueryFilter f;
        f.layerMask = masks[round % 5];
        Vector3 c{coord(10), coord(2), coord(10)};
        Vector3 h{static_cast<float>(rnd.Range(1, 40)) / 10.0f, 1,
                  static_cast<float>(rnd.Range(1, 40)) / 10.0f};
        e.physics().OverlapBox(c, h, out, f);
        ASSERT_EQ(out, EveryBoxMeeting(e, c, h, f.layerMask)) << "round " << round;
    }
}

// A query whose region saw no filing change since its last answer (FiledSince false) must
// give that answer again, with the same boxes, as volumes creep, jump, change layer or tag,
// and go; and the changes near it must be told.
TEST(Overlap, NoFilingChangeInARegionMeansTheSameAnswerThere) {
    Engine e(Grid(10, 1));
    eng::Random rnd(11);
    auto coord = [&](int range) {
        return static_cast<float>(rnd.Range(-range * 10, range * 10)) / 10.0f;
    };
    const int layers[] = {0, 3, 9, 40};
    std::vector<eng::Ref<GameObject>> objs;
    for (int i = 0; i < 160; ++i) {
        float s = i % 50 == 0 ? 25.0f : 0.2f + static_cast<float>(rnd.Range(0, 15)) / 10.0f;
        GameObject* o = Box(e, "b" + std::to_string(i), {coord(12), coord(2), coord(12)}, {s, s, s},
                            true, i % 3 == 0 ? "Enemy" : "Untagged");
        o->SetLayer(layers[rnd.Range(0, 4)]);
        objs.push_back(o);
    }
    e.Step();
    struct Query {
        Vector3 centre, half;
        eng::QueryFilter filter;
        eng::FilingRegion region;
        unsigned long long count = 0;
        std::vector<Collider*> found;
        std::vector<eng::Bounds> boxes;
    };
    std::vector<Query> queries;
    for (int k = 0; k < 12; ++k) {
        Query q;
        q.centre = {coord(9), 0, coord(9)};
        q.half = {static_cast<float>(rnd.Range(2, 30)) / 10.0f, 1,
                  static_cast<float>(rnd.Range(2, 50)) / 10.0f};
        q.filter.layerMask = k % 3 == 0 ? ~0u : (k % 3 == 1 ? 1u << 9 : (1u << 3) | 1u);
        if (k % 2 == 0) q.filter.tag = "Enemy";
        q.region = e.physics().RegionOf(q.centre, q.half);
        queries.push_back(q);
    }
    auto answer = [&](Query& q) {
        e.physics().OverlapBox(q.centre, q.half, q.found, q.filter);
        q.boxes.clear();
        for (Collider* c : q.found) q.boxes.push_back(c->bounds());
        q.count = e.physics().filingCount();
    };
    for (Query& q : queries) answer(q);
    int kept = 0, told = 0;
    std::vector<Collider*> out;
    for (int round = 0; round < 600; ++round) {
        GameObject* o =
            objs[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(objs.size())))].get();
        if (o) {
            Vector3 p = o->transform().position();
            switch (round % 13) {
                case 0:
                    e.Destroy(o);
                    e.Step();
                    break;
                case 1:
                    o->SetLayer(layers[rnd.Range(0, 4)]);
                    break;
                case 2:
                    o->SetTag(o->CompareTag("Enemy") ? "Untagged" : "Enemy");
                    break;
                case 3:
                    o->transform().SetPosition({coord(12), coord(2), coord(12)});
                    break;
                default:  // a small step, mostly within the same cells
                    o->transform().SetPosition({p.x + 0.03f, p.y, p.z - 0.05f});
                    break;
            }
        }
        for (Query& q : queries) {
            if (e.physics().FiledSince(q.region, q.filter.layerMask, q.count)) {
                ++told;
                answer(q);
                continue;
            }
            ++kept;
            e.physics().OverlapBox(q.centre, q.half, out, q.filter);
            ASSERT_EQ(out, q.found) << "round " << round;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const eng::Bounds b = out[i]->bounds();
                ASSERT_TRUE(b.center == q.boxes[i].center && b.extents == q.boxes[i].extents)
                    << "round " << round;
            }
        }
    }
    EXPECT_GT(kept, 1000);
    EXPECT_GT(told, 1000);
}

TEST(Raycast, HitsTheNearestBoxOrTheBoardPlane) {
    Engine e;
    Box(e, "Near", {0, 0.5f, 3}, {1, 1, 1}, true, "Chess");
    Box(e, "Far", {0, 0.5f, 6}, {1, 1, 1}, true, "Enemy");
    eng::RaycastHit hit;
    eng::Ray ray{{0, 0.5f, -5}, {0, 0, 1}};
    ASSERT_TRUE(e.physics().Raycast(ray, hit));
    EXPECT_EQ(hit.collider->name(), "Near");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-5);
    EXPECT_NEAR(hit.point.z, 2.5f, 1e-5);
    EXPECT_EQ(hit.normal, (Vector3{0, 0, -1}));
    eng::QueryFilter enemies;
    enemies.tag = "Enemy";
    ASSERT_TRUE(e.physics().Raycast(ray, hit, 100, enemies));
    EXPECT_EQ(hit.collider->name(), "Far");
    EXPECT_FALSE(e.physics().Raycast(ray, hit, 5.0f)) << "beyond the distance limit";
    // Downwards past every box: the board plane.
    ASSERT_TRUE(e.physics().Raycast({{4, 10, 4}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.point, (Vector3{4, 0, 4}));
    e.physics().raycastGroundPlane = false;
    EXPECT_FALSE(e.physics().Raycast({{4, 10, 4}, {0, -1, 0}}, hit));
    // A slanted ray that crosses many grid cells before reaching the far box.
    ASSERT_TRUE(e.physics().Raycast({{-20, 0.5f, -14}, Vector3{20, 0, 20}.normalized()}, hit, 100,
                                    enemies));
    EXPECT_EQ(hit.collider->name(), "Far");
}

TEST(Raycast, CameraRayThroughTheScreenPointOfACellHitsThatCell) {
    Engine e;  // 1920 x 1080
    GameObject* camObj = e.CreateGameObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 9, -6});
    camObj->transform().SetRotation(eng::Quaternion::Euler(55, 0, 0));
    auto* cam = camObj->AddComponent<eng::Camera>();
    ASSERT_EQ(eng::Camera::main(), cam);
    Box(e, "Piece", {1, 0.5f, 2}, {0.8f, 1, 0.8f}, true, "Chess");
    Vector3 sp = cam->WorldToScreenPoint({1, 0.5f, 2});
    EXPECT_GT(sp.z, 0);
    EXPECT_GT(sp.x, 960);  // right of the centre
    eng::RaycastHit hit;
    ASSERT_TRUE(e.physics().Raycast(cam->ScreenPointToRay({sp.x, sp.y}), hit));
    EXPECT_EQ(hit.collider->name(), "Piece");
    // The round trip through the screen lands on the same board point.
    Vector3 board{-2, 0, 3};
    Vector3 s2 = cam->WorldToScreenPoint(board);
    ASSERT_TRUE(e.physics().Raycast(cam->ScreenPointToRay({s2.x, s2.y}), hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_NEAR(hit.point.x, board.x, 1e-3);
    EXPECT_NEAR(hit.point.z, board.z, 1e-3);
    cam->orthographic = true;
    Vector3 s3 = cam->WorldToScreenPoint(board);
    ASSERT_TRUE(e.physics().Raycast(cam->ScreenPointToRay({s3.x, s3.y}), hit));
    EXPECT_NEAR(hit.point.x, board.x, 1e-3);
    EXPECT_NEAR(hit.point.z, board.z, 1e-3);
}

}  // namespace
