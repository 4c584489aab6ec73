/*
 * Pins how floats and doubles are turned into text and how text is turned back into floats. Fixed
 * tables give the exact spelling expected from the writers and the verdict expected from
 * ParseFloat. A sweep over random bit patterns joins the two sides, since whatever FloatToString
 * writes for a finite float must come back through ParseFloat with identical bits.
 */
#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/Random.h"

namespace gg {
namespace {

TEST(NumberTextTest, FloatsAreWrittenInShortestForm) {
    struct Case {
        float value;
        const char* text;
    };
    // The table brackets both switches to exponent form: 0.0001 stays plain while 0.00001 becomes
    // 1E-05, and 1e14 stays plain while 1e15 becomes 1E+15.
    const Case cases[] = {
        {0.3f, "0.3"},
        {30.0f, "30"},
        {0.3f * 100.0f, "30.000002"},  // the float product is not exactly 30
        {0.125f, "0.125"},
        {12.5f, "12.5"},
        {1.0f, "1"},
        {-2.0f, "-2"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {0.15f, "0.15"},
        {0.01f, "0.01"},
        {1.0f / 3.0f, "0.33333334"},
        {16777216.0f, "16777216"},
        {123456.78f, "123456.78"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1e14f, "100000000000000"},
        {1e15f, "1E+15"},
        {3.4028235e38f, "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToString(c.value), c.text);
    EXPECT_EQ(DoubleToString(0.1), "0.1");
    EXPECT_EQ(DoubleToString(0.1 + 0.2), "0.30000000000000004");
}

TEST(NumberTextTest, EveryWrittenFloatReadsBackExactly) {
    eng::Random random(7);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t bits = random.NextU32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        const std::string text = FloatToString(value);
        float back = 0.0f;
        ASSERT_TRUE(ParseFloat(text, back)) << text;
        // Comparing bytes tells -0 from 0, which == would treat as equal.
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    }
}

// "Whole" means the entire text must be a number, so -0.5 passes, while a suffix, a space or an
// unfinished exponent fails. 1e39 is refused because it exceeds the largest float, about 3.4e38.
TEST(NumberTextTest, ParseFloatAcceptsOnlyWholeNumbers) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {"1", true, 1.0f},  {"-0.5", true, -0.5f},  {"+2", true, 2.0f},        {".5", true, 0.5f},
        {"5.", true, 5.0f}, {"1E-05", true, 1e-5f}, {"2.5e+3", true, 2500.0f}, {"", false, 0},
        {"-", false, 0},    {".", false, 0},        {"1e", false, 0},          {"1e+", false, 0},
        {"1.0f", false, 0}, {" 1", false, 0},       {"1 ", false, 0},          {"0x10", false, 0},
        {"nan", false, 0},  {"inf", false, 0},      {"1e39", false, 0},        {"1,5", false, 0},
        {"--1", false, 0},
    };
    for (const Case& c : cases) {
        float out = -99.0f;
        EXPECT_EQ(ParseFloat(c.text, out), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace gg
