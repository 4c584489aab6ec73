#include "engine/StableSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct Keyed {
    int key;
    int arrival;  // position before sorting: tells equal keys apart
    bool operator==(const Keyed&) const = default;
};

// A fixed pseudo-random sequence (the test must not depend on the library's
// generators).
std::vector<Keyed> Input(std::size_t n, int distinct, std::uint32_t seed) {
    std::vector<Keyed> out;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out.push_back({static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(distinct)),
                       static_cast<int>(i)});
    }
    return out;
}

// Lengths around the insertion runs (16) and the merge widths, with few distinct keys
// (long runs of equal ones), many, and already sorted or reversed input.
TEST(StableSort, GivesTheStandardStableOrder) {
    const std::size_t lengths[] = {0, 1, 2, 15, 16, 17, 31, 32, 33, 48, 49, 100, 257, 1000, 4099};
    const int distinct[] = {1, 3, 50, 1 << 20};
    const auto less = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
    const auto greater = [](const Keyed& a, const Keyed& b) { return a.key > b.key; };
    for (std::size_t n : lengths) {
        for (int d : distinct) {
            for (int shape = 0; shape < 3; ++shape) {
                std::vector<Keyed> input = Input(n, d, static_cast<std::uint32_t>(n * 31 + d));
                if (shape == 1) std::stable_sort(input.begin(), input.end(), less);
                if (shape == 2) std::stable_sort(input.begin(), input.end(), greater);
                std::vector<Keyed> expected = input, got = input;
                std::stable_sort(expected.begin(), expected.end(), less);
                eng::StableSort(got.begin(), got.end(), less);
                EXPECT_EQ(got, expected) << "n " << n << " keys " << d << " shape " << shape;
                expected = input;
                got = input;
                std::stable_sort(expected.begin(), expected.end(), greater);
                eng::StableSort(got.begin(), got.end(), greater);
                EXPECT_EQ(got, expected) << "descending, n " << n << " keys " << d;
            }
        }
    }
}

// Only moves: each element ends up exactly once, none is copied or lost; -0 and 0
// compare equal and keep their order.
TEST(StableSort, MovesElementsAndKeepsEqualOnesInOrder) {
    std::vector<std::unique_ptr<float>> values;
    const float pattern[] = {0.0f, -0.0f, 2.5f, -1.0f, 0.0f, 2.5f, -0.0f};
    for (int i = 0; i < 40; ++i) values.push_back(std::make_unique<float>(pattern[i % 7]));
    std::vector<const float*> before;
    for (const auto& v : values) before.push_back(v.get());
    eng::StableSort(values.begin(), values.end(),
                    [](const auto& a, const auto& b) { return *a < *b; });
    std::vector<const float*> expected = before;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const float* a, const float* b) { return *a < *b; });
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i].get(), expected[i]) << i;
}

}  // namespace
