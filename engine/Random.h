#pragma once
// The game's random generator. Same seed, same sequence, on every platform and
// compiler: a PCG32 generator with our own range reduction (no std distributions,
// whose results differ between standard libraries).
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextU32();
    // Uniform whole number in the half-open range [a, b); returns a when b <= a.
    int Range(int a, int b);
    // Uniform float in [0, 1) with 24 bits of precision.
    float Value();
    std::uint64_t seed() const { return seed_; }

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
    std::uint64_t seed_ = 0;
};

// The generator of the running battle (and of anything else in the game that
// rolls dice). A battle re-seeds it when it is set up, so one seed gives one battle.
Random& GameRandom();

}  // namespace eng
