#include "engine/Physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <utility>

#include "engine/ColdCode.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace eng {

GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

namespace {
constexpr int kLargeCells = 256;

long long Order(const Collider* c) {
    return c->engineState().order;
}

bool Usable(const Collider* c) {
    return c->isActiveAndEnabled();
}

unsigned LayerBit(int layer) {
    return (layer >= 0 && layer < 32) ? (1u << static_cast<unsigned>(layer)) : 0u;
}

// Cheap tests first: layer, trigger flag, tag; activity last.
bool Passes(const Collider* c, const QueryFilter& f) {
    const GameObject& o = c->gameObject();
    unsigned bit = LayerBit(o.layer());
    if (bit != 0 && (f.layerMask & bit) == 0) return false;
    if (!f.includeTriggers && c->isTrigger()) return false;
    if (!f.tag.empty() && !o.CompareTag(f.tag)) return false;
    return Usable(c);
}

// Entry distance of a ray into a box (0 when it starts inside); false when it misses.
bool RayBox(const Ray& ray, const Bounds& b, float maxT, float& tHit, Vector3& normal) {
    float tMin = 0, tMax = maxT;
    int axisHit = -1;
    float signHit = 0;
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const Vector3 lo = b.min(), hi = b.max();
    const float mn[3] = {lo.x, lo.y, lo.z};
    const float mx[3] = {hi.x, hi.y, hi.z};
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-12f) {
            if (o[a] < mn[a] || o[a] > mx[a]) return false;
            continue;
        }
        float inv = 1.0f / d[a];
        float t1 = (mn[a] - o[a]) * inv;
        float t2 = (mx[a] - o[a]) * inv;
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tMin) {
            tMin = t1;
            axisHit = a;
            signHit = s;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    tHit = tMin;
    normal = {0, 0, 0};
    if (axisHit == 0) normal.x = signHit;
    if (axisHit == 1) normal.y = signHit;
    if (axisHit == 2) normal.z = signHit;
    if (axisHit < 0) normal = -ray.direction;  // started inside
    return true;
}
}  // namespace

struct Physics::Impl {
    ~Impl();

    float cell;
    float minX, minZ, maxX, maxZ;
    int nx, nz;
    // A volume's box is kept in each cell entry so a query tests boxes without
    // touching the volume itself; single marks a volume that lies in one cell only
    // (it cannot be met twice in one query).
    struct Entry {
        Bounds box;
        Collider* collider;
        bool single;
    };
    // One grid per layer (slot 32: volumes on a layer outside 0..31, which every mask
    // takes), made when the first volume of that layer is filed, so a query or a
    // contact search never walks the cells of layers it does not take.
    static constexpr int kSlots = 33;
    static constexpr int kAnyLayerSlot = 32;
    std::vector<std::vector<Entry>> cells[kSlots];
    // Entries per row of cells of each grid, so that a search skips empty rows.
    std::vector<int> rowEntries[kSlots];
    // When each cell and each row of cells of each grid last changed (a value of changes),
    // and the large list.
    std::vector<unsigned long long> cellChanged[kSlots];
    std::vector<unsigned long long> rowChanged[kSlots];
    unsigned long long largeChanged = 0;
    unsigned long long changes = 0;
    unsigned long long usedSlots = 0;  // bit s: cells[s] is made
    std::vector<Collider*> large;      // outside the grid's area, or covering many cells
    std::vector<Collider*> all;        // creation order
    std::vector<Collider*> dirty;
    // Volumes re-filed since the last contact pass, and those that looked for their
    // contacts in it (GridState::listedMoved, listedChanged).
    std::vector<Collider*> moved, changed;
    bool changedListed = false;  // changed holds every volume whose GridState::changed is set
    unsigned long long stamp = 0;
    struct Contact {
        Collider* a;
        Collider* b;
    };
    using Key = std::pair<long long, long long>;
    // Contacts of the last frame, sorted by key; buffers reused every frame.
    std::vector<std::pair<Key, Contact>> contacts;
    std::vector<std::pair<Key, Contact>> current;
    struct Event {
        int kind;
        Collider* a;
        Collider* b;
    };
    std::vector<Event> events;
    unsigned ignoreMask[32] = {};  // bit b of ignoreMask[a]: layers a and b make no contacts
    bool fullContactPass = true;   // every volume looks for its contacts at the next pass
    // The engine's usability epoch at the last contact pass: while it is the same, no
    // volume became usable or unusable, and the pass need not ask each one.
    unsigned long long usabilitySeen = 0;

    static int SlotOf(int layer) { return (layer >= 0 && layer < 32) ? layer : kAnyLayerSlot; }
    // The made grids a layer mask takes.
    unsigned long long SlotsFor(unsigned layerMask) const {
        return usedSlots & ((1ull << kAnyLayerSlot) | layerMask);
    }

    // The cell a coordinate falls in (floor of offset / cell size), clamped to 0..n-1.
    // Below 1 the floor clamps to 0 whatever it is; NaN and values past the int range
    // convert to INT_MIN, which clamps to 0 as well; in between truncation is the floor.
    // (std::floor is not a single instruction in the baseline x86-64 instruction set.)
    static int CellOf(float offset, float size, int n) {
        const float f = offset / size;
        if (!(f >= 1.0f) || !(f < 2147483648.0f)) return 0;
        return std::min(static_cast<int>(f), n - 1);
    }
    int CellX(float x) const { return CellOf(x - minX, cell, nx); }
    int CellZ(float z) const { return CellOf(z - minZ, cell, nz); }
    std::size_t Index(int cx, int cz) const {
        return static_cast<std::size_t>(cz) * static_cast<std::size_t>(nx) +
               static_cast<std::size_t>(cx);
    }
    std::vector<Entry>& At(int slot, int cx, int cz) { return cells[slot][Index(cx, cz)]; }

    // Cells covered by a filed volume; its entries' positions are kept when at most
    // kIndexedCells.
    static int CellCount(const Collider::GridState& g) {
        return (g.maxCx - g.minCx + 1) * (g.maxCz - g.minCz + 1);
    }
    static bool Indexed(const Collider::GridState& g) {
        const int n = CellCount(g);
        return n >= 2 && n <= Collider::GridState::kIndexedCells;
    }
    // Where the position of a volume's entry in cell (cx, cz) is kept, or nullptr.
    static int* IndexSlot(Collider::GridState& g, int cx, int cz) {
        if (g.cellIndex >= 0) return &g.cellIndex;
        if (!Indexed(g)) return nullptr;
        const int k = (cz - g.minCz) * (g.maxCx - g.minCx + 1) + (cx - g.minCx);
        return &g.cellIndices[k];
    }

    // The cells (or the large list) a filed volume lies in changed.
    void NoteChange(const Collider::GridState& g) {
        const unsigned long long now = ++changes;
        if (g.large) {
            largeChanged = now;
            return;
        }
        if (g.maxCz < g.minCz) return;
        unsigned long long* rows = rowChanged[g.slot].data();
        unsigned long long* stamps = cellChanged[g.slot].data();
        for (int cz = g.minCz; cz <= g.maxCz; ++cz) {
            rows[cz] = now;
            unsigned long long* row = stamps + Index(0, cz);
            for (int cx = g.minCx; cx <= g.maxCx; ++cx) row[cx] = now;
        }
    }

    void RemoveFromCells(Collider& c) {
        Collider::GridState& g = c.grid();
        NoteChange(g);
        if (g.large) {
            large.erase(std::remove(large.begin(), large.end(), &c), large.end());
            g.large = false;
            return;
        }
        if (g.maxCx == g.minCx && g.maxCz == g.minCz && g.cellIndex >= 0) {
            EraseAt(At(g.slot, g.minCx, g.minCz), static_cast<std::size_t>(g.cellIndex), g.minCx,
                    g.minCz);
            --rowEntries[g.slot][static_cast<std::size_t>(g.minCz)];
        } else {
            const bool indexed = Indexed(g);
            for (int cz = g.minCz; cz <= g.maxCz; ++cz) {
                for (int cx = g.minCx; cx <= g.maxCx; ++cx) {
                    auto& v = At(g.slot, cx, cz);
                    std::size_t i = 0;
                    if (indexed) {
                        i = static_cast<std::size_t>(*IndexSlot(g, cx, cz));
                    } else {
                        while (i < v.size() && v[i].collider != &c) ++i;
                        if (i == v.size()) continue;
                    }
                    EraseAt(v, i, cx, cz);
                    --rowEntries[g.slot][static_cast<std::size_t>(cz)];
                }
            }
        }
        g.cellIndex = -1;
        g.maxCx = g.minCx - 1;
        g.maxCz = g.minCz - 1;
    }

    // Removes entry i of cell (cx, cz) by moving the last one into its place.
    static void EraseAt(std::vector<Entry>& v, std::size_t i, int cx, int cz) {
        v[i] = v.back();
        v.pop_back();
        if (i >= v.size()) return;
        if (int* at = IndexSlot(v[i].collider->grid(), cx, cz)) *at = static_cast<int>(i);
    }

    // Whether a box lies in the grid's area; if so its cell range.
    bool CellRange(const Bounds& b, int& x0, int& x1, int& z0, int& z1) const {
        Vector3 lo = b.min(), hi = b.max();
        bool inside = lo.x >= minX && hi.x <= maxX && lo.z >= minZ && hi.z <= maxZ &&
                      std::isfinite(lo.x) && std::isfinite(hi.x) && std::isfinite(lo.z) &&
                      std::isfinite(hi.z);
        if (!inside) return false;
        x0 = CellX(lo.x);
        x1 = CellX(hi.x);
        z0 = CellZ(lo.z);
        z1 = CellZ(hi.z);
        return static_cast<long long>(x1 - x0 + 1) * (z1 - z0 + 1) <= kLargeCells;
    }

    void Insert(Collider& c) {
        Collider::GridState& g = c.grid();
        int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
        if (CellRange(g.cached, x0, x1, z0, z1)) {
            g.minCx = x0;
            g.maxCx = x1;
            g.minCz = z0;
            g.maxCz = z1;
            g.slot = SlotOf(c.gameObject().layer());
            if ((usedSlots & (1ull << g.slot)) == 0) {
                cells[g.slot].resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz));
                rowEntries[g.slot].assign(static_cast<std::size_t>(nz), 0);
                cellChanged[g.slot].assign(cells[g.slot].size(), 0);
                rowChanged[g.slot].assign(static_cast<std::size_t>(nz), 0);
                usedSlots |= 1ull << g.slot;
            }
            Entry entry{g.cached, &c, x0 == x1 && z0 == z1};
            g.cellIndex = entry.single ? static_cast<int>(At(g.slot, x0, z0).size()) : -1;
            for (int cz = z0; cz <= z1; ++cz) {
                for (int cx = x0; cx <= x1; ++cx) {
                    auto& v = At(g.slot, cx, cz);
                    if (int* at = IndexSlot(g, cx, cz)) *at = static_cast<int>(v.size());
                    v.push_back(entry);
                }
                rowEntries[g.slot][static_cast<std::size_t>(cz)] += x1 - x0 + 1;
            }
            g.large = false;
            NoteChange(g);
            return;
        }
        g.maxCx = g.minCx - 1;
        g.maxCz = g.minCz - 1;
        g.large = true;
        large.push_back(&c);
        NoteChange(g);
    }

    void Refresh() {
        for (Collider* c : dirty) {
            Collider::GridState& g = c->grid();
            if (!g.registered) continue;
            g.dirty = false;
            g.moved = true;
            if (!g.listedMoved) {
                g.listedMoved = true;
                moved.push_back(c);
            }
            const Bounds box = c->bounds();
            // Most moves stay within the same cells: the entries take the new box
            // where they are.
            int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
            if (!g.large && g.maxCx >= g.minCx && CellRange(box, x0, x1, z0, z1) && x0 == g.minCx &&
                x1 == g.maxCx && z0 == g.minCz && z1 == g.maxCz &&
                g.slot == SlotOf(c->gameObject().layer())) {
                g.cached = box;
                const unsigned long long now = ++changes;
                unsigned long long* rowStamps = rowChanged[g.slot].data();
                unsigned long long* cellStamps = cellChanged[g.slot].data();
                if (g.cellIndex >= 0) {
                    const std::size_t at = Index(x0, z0);
                    cells[g.slot][at][static_cast<std::size_t>(g.cellIndex)].box = box;
                    cellStamps[at] = now;
                    rowStamps[z0] = now;
                    continue;
                }
                const bool indexed = Indexed(g);
                for (int cz = z0; cz <= z1; ++cz) {
                    rowStamps[cz] = now;
                    for (int cx = x0; cx <= x1; ++cx) {
                        cellStamps[Index(cx, cz)] = now;
                        if (indexed) {
                            At(g.slot, cx, cz)[static_cast<std::size_t>(*IndexSlot(g, cx, cz))]
                                .box = box;
                            continue;
                        }
                        for (Entry& en : At(g.slot, cx, cz)) {
                            if (en.collider != c) continue;
                            en.box = box;
                            break;
                        }
                    }
                }
                continue;
            }
            RemoveFromCells(*c);
            g.cached = box;
            Insert(*c);
        }
        dirty.clear();
    }

    // Calls fn for every volume whose box overlaps `box`, each once; volumes on
    // layers outside layerMask are passed over without touching them (large
    // volumes are passed to fn whatever their layer).
    template <class F>
    void Overlapping(const Bounds& box, unsigned layerMask, F&& fn) {
        ++stamp;
        Vector3 lo = box.min(), hi = box.max();
        if (hi.x >= minX && lo.x <= maxX && hi.z >= minZ && lo.z <= maxZ) {
            int x0 = CellX(lo.x), x1 = CellX(hi.x), z0 = CellZ(lo.z), z1 = CellZ(hi.z);
            for (unsigned long long slots = SlotsFor(layerMask); slots != 0; slots &= slots - 1) {
                const int slot = std::countr_zero(slots);
                const std::vector<int>& rows = rowEntries[slot];
                for (int cz = z0; cz <= z1; ++cz) {
                    if (rows[static_cast<std::size_t>(cz)] == 0) continue;
                    for (int cx = x0; cx <= x1; ++cx) {
                        for (const Entry& en : At(slot, cx, cz)) {
                            if (!box.Intersects(en.box)) continue;
                            if (!en.single) {
                                if (en.collider->grid().stamp == stamp) continue;
                                en.collider->grid().stamp = stamp;
                            }
                            fn(en.collider);
                        }
                    }
                }
            }
        }
        for (Collider* c : large) {
            if (box.Intersects(c->grid().cached)) fn(c);
        }
    }
};

GG_COLD_CODE Physics::Physics(const EngineConfig& config) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.cell = config.physicsCellSize > 0.01f ? config.physicsCellSize : 1.0f;
    m.minX = std::min(config.physicsMinX, config.physicsMaxX);
    m.maxX = std::max(config.physicsMinX, config.physicsMaxX);
    m.minZ = std::min(config.physicsMinZ, config.physicsMaxZ);
    m.maxZ = std::max(config.physicsMinZ, config.physicsMaxZ);
    m.nx = std::max(1, static_cast<int>(std::ceil((m.maxX - m.minX) / m.cell)));
    m.nz = std::max(1, static_cast<int>(std::ceil((m.maxZ - m.minZ) / m.cell)));
    // Keep the grid to a sane size whatever the settings.
    while (static_cast<long long>(m.nx) * m.nz > 1'000'000) {
        m.cell *= 2;
        m.nx = std::max(1, static_cast<int>(std::ceil((m.maxX - m.minX) / m.cell)));
        m.nz = std::max(1, static_cast<int>(std::ceil((m.maxZ - m.minZ) / m.cell)));
    }
}

GG_COLD_CODE Physics::Impl::~Impl() = default;
GG_COLD_CODE Physics::~Physics() = default;

int Physics::colliderCount() const {
    return static_cast<int>(impl_->all.size());
}

void Physics::Register(Collider& c) {
    Collider::GridState& g = c.grid();
    if (g.registered) return;
    g.registered = true;
    g.dirty = true;
    g.moved = true;
    g.cellIndex = -1;
    g.large = false;
    g.maxCx = g.minCx - 1;
    g.maxCz = g.minCz - 1;
    impl_->all.push_back(&c);
    impl_->dirty.push_back(&c);
}

void Physics::Unregister(Collider& c) {
    Collider::GridState& g = c.grid();
    if (!g.registered) return;
    Impl& m = *impl_;
    m.RemoveFromCells(c);
    m.all.erase(std::remove(m.all.begin(), m.all.end(), &c), m.all.end());
    m.dirty.erase(std::remove(m.dirty.begin(), m.dirty.end(), &c), m.dirty.end());
    if (g.listedMoved)
        m.moved.erase(std::remove(m.moved.begin(), m.moved.end(), &c), m.moved.end());
    if (g.listedChanged) {
        m.changed.erase(std::remove(m.changed.begin(), m.changed.end(), &c), m.changed.end());
    }
    g.listedMoved = g.listedChanged = g.changed = false;
    g.registered = false;
    g.dirty = false;
}

void Physics::MarkDirty(Collider& c) {
    Collider::GridState& g = c.grid();
    if (!g.registered || g.dirty) return;
    g.dirty = true;
    impl_->dirty.push_back(&c);
}

int Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                        std::vector<Collider*>& out, const QueryFilter& filter) {
    Impl& m = *impl_;
    if (!m.dirty.empty()) m.Refresh();
    out.clear();
    Bounds q{center,
             {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)}};
    m.Overlapping(q, filter.layerMask, [&](Collider* c) {
        if (Passes(c, filter)) out.push_back(c);
    });
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return Order(a) < Order(b); });
    return static_cast<int>(out.size());
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const QueryFilter& filter) {
    std::vector<Collider*> out;
    OverlapBox(center, halfExtents, out, filter);
    return out;
}

// The cells are those Overlapping walks for the same box.
FilingRegion Physics::RegionOf(const Vector3& center, const Vector3& halfExtents) const {
    const Impl& m = *impl_;
    const Bounds q{center,
                   {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)}};
    FilingRegion r;
    const Vector3 lo = q.min(), hi = q.max();
    if (hi.x >= m.minX && lo.x <= m.maxX && hi.z >= m.minZ && lo.z <= m.maxZ) {
        r.x0 = m.CellX(lo.x);
        r.x1 = m.CellX(hi.x);
        r.z0 = m.CellZ(lo.z);
        r.z1 = m.CellZ(hi.z);
    }
    return r;
}

unsigned long long Physics::filingCount() {
    Impl& m = *impl_;
    if (!m.dirty.empty()) m.Refresh();
    return m.changes;
}

bool Physics::FiledSince(const FilingRegion& r, unsigned layerMask, unsigned long long count) {
    Impl& m = *impl_;
    if (!m.dirty.empty()) m.Refresh();
    if (m.changes == count) return false;  // nothing at all changed since
    if (m.largeChanged > count) return true;
    for (unsigned long long slots = m.SlotsFor(layerMask); slots != 0; slots &= slots - 1) {
        const int slot = std::countr_zero(slots);
        const unsigned long long* rows = m.rowChanged[slot].data();
        const unsigned long long* stamps = m.cellChanged[slot].data();
        for (int cz = r.z0; cz <= r.z1; ++cz) {
            if (rows[cz] <= count) continue;
            const unsigned long long* row = stamps + m.Index(0, cz);
            for (int cx = r.x0; cx <= r.x1; ++cx) {
                if (row[cx] > count) return true;
            }
        }
    }
    return false;
}

void Physics::Touch(Collider& c) {
    if (c.grid().registered) impl_->NoteChange(c.grid());
}

bool Physics::Raycast(const Ray& rayIn, RaycastHit& hit, float maxDistance,
                      const QueryFilter& filter) {
    Impl& m = *impl_;
    if (!m.dirty.empty()) m.Refresh();
    Ray ray{rayIn.origin, rayIn.direction.normalized()};
    if (ray.direction.sqrMagnitude() == 0 || !(maxDistance >= 0)) return false;

    float best = maxDistance;
    Collider* bestCol = nullptr;
    Vector3 bestNormal{};
    bool plane = false;
    if (raycastGroundPlane && std::fabs(ray.direction.y) > 1e-12f) {
        float t = (groundPlaneY - ray.origin.y) / ray.direction.y;
        if (t >= 0 && t <= best) {
            best = t;
            plane = true;
            bestNormal = {0, ray.origin.y >= groundPlaneY ? 1.0f : -1.0f, 0};
        }
    }
    auto consider = [&](Collider* c) {
        if (!Passes(c, filter)) return;
        float t;
        Vector3 n;
        if (!RayBox(ray, c->grid().cached, best, t, n)) return;
        bool better = t < best || (t == best && (plane || !bestCol || Order(c) < Order(bestCol)));
        if (!better) return;
        best = t;
        bestCol = c;
        bestNormal = n;
        plane = false;
    };
    ++m.stamp;
    for (Collider* c : m.large) consider(c);

    // Walk the grid cells under the ray (x/z plane), nearest first, until the next
    // cell starts beyond the best hit.
    float t0 = 0, t1 = best;
    const float o[2] = {ray.origin.x, ray.origin.z};
    const float d[2] = {ray.direction.x, ray.direction.z};
    const float lo[2] = {m.minX, m.minZ};
    const float hi[2] = {m.maxX, m.maxZ};
    bool inGrid = true;
    for (int a = 0; a < 2 && inGrid; ++a) {
        if (std::fabs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a]) inGrid = false;
            continue;
        }
        float ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) inGrid = false;
    }
    if (inGrid && std::isfinite(t0)) {
        Vector3 p = ray.GetPoint(t0);
        int cx = m.CellX(p.x), cz = m.CellZ(p.z);
        const float inf = std::numeric_limits<float>::infinity();
        int stepX = d[0] > 0 ? 1 : (d[0] < 0 ? -1 : 0);
        int stepZ = d[1] > 0 ? 1 : (d[1] < 0 ? -1 : 0);
        auto boundary = [&](int idx, int step, int axis) {
            if (step == 0) return inf;
            float edge = lo[axis] + static_cast<float>(step > 0 ? idx + 1 : idx) * m.cell;
            return (edge - o[axis]) / d[axis];
        };
        float tMaxX = boundary(cx, stepX, 0), tMaxZ = boundary(cz, stepZ, 1);
        float dX = stepX ? m.cell / std::fabs(d[0]) : inf;
        float dZ = stepZ ? m.cell / std::fabs(d[1]) : inf;
        for (int guard = 0; guard < m.nx + m.nz + 4; ++guard) {
            for (unsigned long long slots = m.SlotsFor(filter.layerMask); slots != 0;
                 slots &= slots - 1) {
                for (const Impl::Entry& en : m.At(std::countr_zero(slots), cx, cz)) {
                    if (!en.single) {
                        if (en.collider->grid().stamp == m.stamp) continue;
                        en.collider->grid().stamp = m.stamp;
                    }
                    consider(en.collider);
                }
            }
            float tNext = std::min(tMaxX, tMaxZ);
            if (tNext > best || tNext > t1) break;
            if (tMaxX < tMaxZ) {
                cx += stepX;
                tMaxX += dX;
            } else {
                cz += stepZ;
                tMaxZ += dZ;
            }
            if (cx < 0 || cx >= m.nx || cz < 0 || cz >= m.nz) break;
        }
    }

    if (!bestCol && !plane) return false;
    hit.collider = bestCol;
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    hit.normal = bestNormal;
    if (plane) hit.point.y = groundPlaneY;
    return true;
}

namespace {
void Deliver(int kind, Collider* self, Collider* other, Engine& engine) {
    GameObject& o = self->gameObject();
    if (o.isDestroying() || !o.activeInHierarchy()) return;
    // Components added by a callback wait for the next contact.
    const std::size_t n = o.componentCount();
    for (std::size_t i = 0; i < n && i < o.componentCount(); ++i) {
        Component* c = o.componentAt(i);
        const Component::State& st = c->engineState();
        if (st.destroying) continue;
        switch (kind) {
            case 0:
                if (st.noTriggerExit) break;
                engine.Guard("OnTriggerExit", [&] { c->OnTriggerExit(*other); });
                break;
            case 1:
                if (st.noTriggerEnter) break;
                engine.Guard("OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
                break;
            default:
                if (st.noTriggerStay) break;
                engine.Guard("OnTriggerStay", [&] { c->OnTriggerStay(*other); });
                break;
        }
    }
}
}  // namespace

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    Impl& m = *impl_;
    m.fullContactPass = true;
    if (ignore) {
        m.ignoreMask[a] |= LayerBit(b);
        m.ignoreMask[b] |= LayerBit(a);
    } else {
        m.ignoreMask[a] &= ~LayerBit(b);
        m.ignoreMask[b] &= ~LayerBit(a);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (impl_->ignoreMask[a] & LayerBit(b)) != 0;
}

void Physics::StepContacts(Engine& engine) {
    Impl& m = *impl_;
    if (!m.dirty.empty()) m.Refresh();
    auto& current = m.current;
    current.clear();
    // Whether two volumes touch depends only on their boxes, their activity, their
    // trigger flags and their layers (the layer is part of the box's filing: a new
    // layer marks the volume moved). A pair of volumes where neither changed since
    // the last pass keeps its state; only the changed volumes look around them.
    const bool full = m.fullContactPass;
    m.fullContactPass = false;
    const bool askUsable = full || engine.usabilityEpoch() != m.usabilitySeen;
    m.usabilitySeen = engine.usabilityEpoch();
    // Only a volume re-filed since the last pass (a trigger flag set re-files it too) can
    // have changed, unless the usability count moved: then every volume is asked.
    if (askUsable) {
        for (Collider* a : m.all) {
            Collider::GridState& g = a->grid();
            const bool usable = Usable(a);
            const bool usableChanged = usable != g.wasUsable;
            g.wasUsable = usable;
            g.changed = full || g.moved || usableChanged;
            g.moved = g.listedMoved = g.listedChanged = false;
        }
        m.moved.clear();
        m.changed.clear();
        m.changedListed = false;
    } else {
        if (m.changedListed) {
            for (Collider* a : m.changed) a->grid().changed = a->grid().listedChanged = false;
        } else {
            for (Collider* a : m.all) a->grid().changed = false;
        }
        m.changed.clear();
        for (Collider* a : m.moved) {
            Collider::GridState& g = a->grid();
            g.changed = g.listedChanged = true;
            g.moved = g.listedMoved = false;
            m.changed.push_back(a);
        }
        m.moved.clear();
        m.changedListed = true;
    }
    for (const auto& pair : m.contacts) {
        if (!pair.second.a->grid().changed && !pair.second.b->grid().changed) {
            current.push_back(pair);
        }
    }
    const std::size_t kept = current.size();
    for (Collider* a : m.changedListed ? m.changed : m.all) {
        if (!a->grid().changed || !a->grid().wasUsable) continue;
        const Bounds& ab = a->grid().cached;
        const long long ao = Order(a);
        const GameObject* aObj = &a->gameObject();
        const int al = aObj->layer();
        const unsigned ignored = (al >= 0 && al < 32) ? m.ignoreMask[al] : 0u;
        m.Overlapping(ab, ~ignored, [&](Collider* b) {
            const long long bo = Order(b);
            // Two changed volumes find each other: the one made first keeps the pair.
            if (bo == ao || (b->grid().changed && bo < ao)) return;
            const GameObject* bObj = &b->gameObject();
            if (ignored & LayerBit(bObj->layer())) return;
            if (!a->isTrigger() && !b->isTrigger()) return;
            if (aObj == bObj) return;
            if (!Usable(b)) return;
            if (ao < bo) {
                current.push_back({{ao, bo}, {a, b}});
            } else {
                current.push_back({{bo, ao}, {b, a}});
            }
        });
    }
    if (kept < current.size()) {
        // The kept pairs are in key order already; keys are unique.
        std::sort(current.begin(), current.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
    }

    // One pass over old and new pairs in key order: 0 exit, 1 enter, 2 stay.
    auto& events = m.events;
    events.clear();
    auto old = m.contacts.begin();
    std::size_t i = 0;
    while (old != m.contacts.end() || i < current.size()) {
        if (i >= current.size() || (old != m.contacts.end() && old->first < current[i].first)) {
            events.push_back({0, old->second.a, old->second.b});
            ++old;
        } else if (old == m.contacts.end() || current[i].first < old->first) {
            events.push_back({1, current[i].second.a, current[i].second.b});
            ++i;
        } else {
            events.push_back({2, current[i].second.a, current[i].second.b});
            ++old;
            ++i;
        }
    }
    m.contacts.swap(current);

    // Delivery may start more contacts work (Forget) only at the end of the frame,
    // so the event list stays valid; it is copied in case a callback re-enters.
    std::vector<Impl::Event> delivering;
    delivering.swap(events);
    for (const Impl::Event& e : delivering) {
        Deliver(e.kind, e.a, e.b, engine);
        Deliver(e.kind, e.b, e.a, engine);
    }
    delivering.clear();
    if (m.events.empty()) m.events.swap(delivering);  // keep the buffer
}

void Physics::Forget(Collider& c) {
    Impl& m = *impl_;
    std::vector<Collider*> others;
    auto& list = m.contacts;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].second.a == &c || list[i].second.b == &c) {
            others.push_back(list[i].second.a == &c ? list[i].second.b : list[i].second.a);
        } else {
            list[kept++] = list[i];
        }
    }
    list.resize(kept);
    if (others.empty()) return;
    Engine& engine = c.gameObject().engine();
    for (Collider* other : others) {
        if (other->engineState().destroying || !other->grid().registered) continue;
        Deliver(0, other, &c, engine);
    }
}

}  // namespace eng
