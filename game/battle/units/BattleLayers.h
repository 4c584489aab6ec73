#pragma once
// Physics layers of the battle's volumes. The templates put pieces, enemies,
// fields, cell detectors, projectiles and gems on their own layers; searches skip
// the layers that cannot hold what they look for (volumes on the default layer 0
// are always considered, so a volume without a layer is still found by its tag).
namespace gg {

struct BattleLayers {
    static constexpr int Piece = 8;
    static constexpr int Enemy = 9;
    static constexpr int Field = 10;
    static constexpr int Detector = 11;
    static constexpr int Projectile = 12;
    static constexpr int Gem = 13;

    static constexpr unsigned Bit(int layer) { return 1u << static_cast<unsigned>(layer); }
    // Every layer but the battle's own ones, plus the given ones.
    static constexpr unsigned Only(unsigned layers) {
        return (~(Bit(Piece) | Bit(Enemy) | Bit(Field) | Bit(Detector) | Bit(Projectile) |
                  Bit(Gem))) |
               layers;
    }
};

}  // namespace gg
