/*
 * Checks that a seed fixes the sequence eng::Random produces, and that integer and float draws
 * stay inside their half-open ranges.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(Random, SameSeedSameSequence) {
    eng::Random a(42), b(42), c(43);
    std::vector<int> ra, rb, rc;
    for (int i = 0; i < 100; ++i) {
        ra.push_back(a.Range(0, 1000));
        rb.push_back(b.Range(0, 1000));
        rc.push_back(c.Range(0, 1000));
    }
    EXPECT_EQ(ra, rb);
    EXPECT_NE(ra, rc);
}

// The first draws of seed 7 are fixed: the browser build runs this same test, so a
// generator that differs between platforms fails here.
TEST(Random, KnownSequenceForSeed) {
    eng::Random r(7);
    const std::array<std::uint32_t, 4> expected{0x0bbd8881u, 0x21541536u, 0xf8fccce1u, 0x9ea1a472u};
    for (std::uint32_t v : expected) EXPECT_EQ(r.NextU32(), v);
}

// 5000 draws over five values average 1000 apiece, so the floor of 800 leaves room for chance but
// catches a skewed or missing value.
TEST(Random, RangeIsHalfOpenAndCoversEveryValue) {
    eng::Random r(3);
    std::array<int, 5> seen{};
    for (int i = 0; i < 5000; ++i) {
        int v = r.Range(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 6);
        ++seen[static_cast<std::size_t>(v - 1)];
    }
    for (int count : seen) EXPECT_GT(count, 800);
    // An empty or reversed range returns its lower argument instead of failing.
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(5, 2), 5);
}

// 1.0 itself must not appear, even through rounding.
TEST(Random, ValueStaysInUnitInterval) {
    eng::Random r(11);
    for (int i = 0; i < 10000; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

}  // namespace
