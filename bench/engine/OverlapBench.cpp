// Cost of box overlap queries (and the per-frame contact pass) as the number of
// volumes in the scene grows. Two layouts:
//   Spread  — volumes at a constant density (the area grows with their number):
//             the grid keeps a query's cost flat.
//   Board   — all volumes crowded on one 10 x 40 battlefield: a query's cost grows
//             only with the volumes it actually finds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Random.h"

namespace {

struct World {
    explicit World(int count, bool spread) : engine(Config(count, spread)) {
        eng::Random rnd(12345);
        float half = spread ? HalfSide(count) : 20.0f;
        float halfX = spread ? half : 5.0f;
        for (int i = 0; i < count; ++i) {
            eng::GameObject* o = engine.CreateGameObject("v");
            float x = (rnd.Value() * 2 - 1) * halfX;
            float z = (rnd.Value() * 2 - 1) * half;
            o->transform().SetPosition({x, 0.5f, z});
            o->AddComponent<eng::BoxCollider>(eng::Vector3{}, eng::Vector3{0.8f, 1, 0.8f});
            positions.push_back({x, 0.5f, z});
        }
    }
    // 10 volumes per 100 square units.
    static float HalfSide(int count) { return std::sqrt(static_cast<float>(count) * 10.0f) * 0.5f; }
    static eng::EngineConfig Config(int count, bool spread) {
        eng::EngineConfig c;
        float half = spread ? HalfSide(count) + 2 : 24.0f;
        c.physicsMinX = c.physicsMinZ = -half;
        c.physicsMaxX = c.physicsMaxZ = half;
        c.physicsCellSize = 2.0f;
        return c;
    }
    eng::Engine engine;
    std::vector<eng::Vector3> positions;
};

void Overlap(benchmark::State& state, bool spread) {
    World w(static_cast<int>(state.range(0)), spread);
    std::vector<eng::Collider*> out;
    std::size_t i = 0, found = 0;
    w.engine.physics().OverlapBox(w.positions[0], {1, 1, 1}, out);  // file every volume first
    for (auto _ : state) {
        // A piece's neighbourhood search (5 x 5 cells) around a volume of the scene.
        const eng::Vector3& c = w.positions[i++ % w.positions.size()];
        found += static_cast<std::size_t>(w.engine.physics().OverlapBox(c, {2.4f, 1, 2.4f}, out));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_OverlapBox_Spread(benchmark::State& state) {
    Overlap(state, true);
}
void BM_OverlapBox_Board(benchmark::State& state) {
    Overlap(state, false);
}

// One frame's contact pass after every volume moved a little (the enemies walk).
void BM_ContactsAfterAllMoved_Spread(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)), true);
    std::vector<eng::GameObject*> objs = w.engine.objects();
    float step = 0.01f;
    for (auto _ : state) {
        for (eng::GameObject* o : objs) {
            eng::Vector3 p = o->transform().position();
            o->transform().SetPosition({p.x, p.y, p.z + step});
        }
        step = -step;
        w.engine.physics().StepContacts(w.engine);
    }
}

void BM_Raycast_Spread(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)), true);
    eng::RaycastHit hit;
    std::size_t i = 0;
    for (auto _ : state) {
        const eng::Vector3& t = w.positions[i++ % w.positions.size()];
        eng::Ray ray{{t.x, 12, t.z - 8}, eng::Vector3{0, -12, 8}.normalized()};
        benchmark::DoNotOptimize(w.engine.physics().Raycast(ray, hit));
    }
}

// A piece's search for pieces (its own layer) on the crowded board, where all the
// other volumes are enemies on a layer the query does not take.
void BM_OverlapBox_BoardOtherLayer(benchmark::State& state) {
    constexpr int kPiece = 8, kEnemy = 9;
    World w(static_cast<int>(state.range(0)), false);
    for (eng::GameObject* o : w.engine.objects()) o->SetLayer(kEnemy);
    for (int i = 0; i < 9; ++i) {
        eng::GameObject* o = w.engine.CreateGameObject("piece");
        o->SetLayer(kPiece);
        o->transform().SetPosition(
            {static_cast<float>(i % 3 - 1) * 2.0f, 0.5f, static_cast<float>(i / 3 - 1) * 2.0f});
        o->AddComponent<eng::BoxCollider>(eng::Vector3{}, eng::Vector3{0.8f, 1, 0.8f});
    }
    eng::QueryFilter pieces;
    pieces.layerMask = 1u << kPiece;
    std::vector<eng::Collider*> out;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const eng::Vector3 c{static_cast<float>(i % 3 - 1) * 2.0f, 0.5f,
                             static_cast<float>(i / 3 % 3 - 1) * 2.0f};
        ++i;
        found += static_cast<std::size_t>(
            w.engine.physics().OverlapBox(c, {2.4f, 1, 2.4f}, out, pieces));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_OverlapBox_Spread)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_OverlapBox_Board)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_OverlapBox_BoardOtherLayer)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_ContactsAfterAllMoved_Spread)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Raycast_Spread)->Arg(10)->Arg(100)->Arg(1000);
