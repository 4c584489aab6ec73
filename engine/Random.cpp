/*
 * Produces a number sequence fixed entirely by the seed: NextU32 steps a 64-bit state, and Range
 * and Value shape its output. Each draw moves the state on, so adding or reordering calls changes
 * all later results.
 */
#include "engine/Random.h"

namespace eng {

void Random::Seed(std::uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    // The increment must be odd for the state to run through its full period.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextU32();
}

std::uint32_t Random::NextU32() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the shift below 32 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // The difference is taken in 64 bits because b - a can overflow int.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    // Rejection sampling: drop the top values that would bias the modulo.
    std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
    // Draws below limit, which is 2^32 mod span, are repeated; for a span of 6 that is 0 to 3. One
    // call may therefore use several draws.
    std::uint32_t r = NextU32();
    while (r < limit) r = NextU32();
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    // 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below 1.
    return static_cast<float>(NextU32() >> 8u) * (1.0f / 16777216.0f);
}

Random& GameRandom() {
    static Random random(1);
    return random;
}

}  // namespace eng
