/*
 * Tests ReadDecimal by holding it against the C library's strtod and strtof. Every text goes
 * through ReadsLikeLibc, which compares the characters read, then the bits of the result, then the
 * range report. The texts come from three sources: a fixed list of hard cases, exact halfway
 * points between neighbouring numbers built by AroundHalfway, and random numbers and strings. The
 * halfway texts are worked out digit by digit in ExactDecimal, so they don't lean on the
 * floating-point printing of any library.
 */
#include "model/DecimalFloat.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "model/BitCast.h"

namespace gg {
namespace {

// A float is read by strtof directly, since reading a double and narrowing it would round twice
// and could miss the nearest float by one bit.
template <typename T>
T LibcRead(const char* text, char** end) {
    if constexpr (sizeof(T) == sizeof(float)) {
        return std::strtof(text, end);
    } else {
        return std::strtod(text, end);
    }
}

// Whether the C library's range report (errno ERANGE) is compared for a result:
// the C libraries differ on results below the smallest normal number (glibc,
// which the reader follows, reports every rounded one, musl none but zero), and
// on those that round up to the smallest normal number.
template <typename T>
bool RangeReportCompared(T result) {
#ifdef __GLIBC__
    return std::fabs(result) != std::numeric_limits<T>::min();
#else
    // For double, 1e-400 gives 0 and 1e400 gives infinity, so both are compared; 1e-320 gives a
    // denormal and is left out.
    return result == 0 || std::fabs(result) > std::numeric_limits<T>::min();
#endif
}

// The reader and the C library's strtod or strtof on one decimal text: the same
// bits, the same characters read, the same range report.
template <typename T>
::testing::AssertionResult ReadsLikeLibc(const std::string& text) {
    char* end = nullptr;
    // The C library sets errno on a range error but doesn't clear it on success, so a value left
    // from an earlier call would be taken for this one's.
    errno = 0;
    const T expected = LibcRead<T>(text.c_str(), &end);
    const bool expectedRange = errno == ERANGE;
    // When no number can be read, strtod leaves end at the start of the text, which makes this 0,
    // the same count expected of ReadDecimal.
    const auto expectedRead = static_cast<std::size_t>(end - text.c_str());
    T value = 0;
    bool range = false;
    const std::size_t read = ReadDecimal(text, value, &range);
    const char* type = sizeof(T) == sizeof(float) ? "float" : "double";
    if (read != expectedRead) {
        return ::testing::AssertionFailure()
               << type << " " << text << ": read " << read << " characters, not " << expectedRead;
    }
    // With nothing read there is no result, so neither bits nor range are compared.
    if (read == 0) return ::testing::AssertionSuccess();
    using Bits = std::conditional_t<sizeof(T) == sizeof(float), std::uint32_t, std::uint64_t>;
    // Compares bits because == would take -0 and 0 for equal.
    if (BitCast<Bits>(value) != BitCast<Bits>(expected)) {
        char got[64];
        char want[64];
        // Hexadecimal form shows the value exactly, so a difference in the last bit is visible in
        // the message.
        std::snprintf(got, sizeof got, "%a", static_cast<double>(value));
        std::snprintf(want, sizeof want, "%a", static_cast<double>(expected));
        return ::testing::AssertionFailure()
               << type << " " << text << ": " << got << ", not " << want;
    }
    if (RangeReportCompared(expected) && range != expectedRange) {
        return ::testing::AssertionFailure()
               << type << " " << text << ": out of range " << range << ", not " << expectedRange;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ReadsLikeLibcBoth(const std::string& text) {
    // The float reading is tried only if the double one agrees, so the message belongs to the
    // first that failed.
    const auto d = ReadsLikeLibc<double>(text);
    return d ? ReadsLikeLibc<float>(text) : d;
}

// The exact decimal digits of odd * 2^exponent, worked out on decimal digits
// (nothing of the reader's arithmetic), as "digits" "e" "exponent".
std::string ExactDecimal(std::uint64_t odd, int exponent) {
    std::vector<int> digits;  // least significant first
    // Zero would leave no digits at all; the caller passes 2 * m + 1, which is never zero.
    for (; odd != 0; odd /= 10) digits.push_back(static_cast<int>(odd % 10));
    // A negative power of two is turned into a power of five, as 2^-n = 5^n / 10^n. For odd 3 and
    // exponent -2, 3 * 25 gives "75e-2", which is 0.75.
    const int factor = exponent >= 0 ? 2 : 5;
    for (int n = exponent >= 0 ? exponent : -exponent; n > 0; --n) {
        // The carry stays a single digit: at most 9 * 5 + 4 = 49, which carries 4. One push at the
        // end is therefore enough.
        int carry = 0;
        for (int& d : digits) {
            const int t = d * factor + carry;
            d = t % 10;
            carry = t / 10;
        }
        if (carry != 0) digits.push_back(carry);
    }
    std::string text;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) text += static_cast<char>('0' + *it);
    return text + "e" + std::to_string(exponent >= 0 ? 0 : exponent);
}

// The value halfway between x and the next number away from zero, exactly, and
// just below and just above it.
template <typename T>
std::vector<std::string> AroundHalfway(T x) {
    // For x = 1.0 as a double, frexp gives 0.5 and exponent 1, so the last bit is 2^-52 and m is
    // 2^52. The halfway point is then (2^53 + 1) * 2^-53, or 1 + 2^-53.
    constexpr int bits = std::numeric_limits<T>::digits;
    int exponent = 0;
    const T fraction = std::frexp(x, &exponent);
    int last = exponent - bits;  // the exponent of x's last bit
    // Denormal numbers share one fixed last bit, 2^-1074 for double and 2^-149 for float. Without
    // this floor the step to the next number would come out too small for them.
    constexpr int minLast = std::numeric_limits<T>::min_exponent - bits;
    if (last < minLast) last = minLast;
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, exponent - last));
    const std::string half = ExactDecimal(2 * m + 1, last - 1);
    const std::size_t e = half.find('e');
    const std::string digits = half.substr(0, e);
    const int power = std::stoi(half.substr(e + 1));
    // Subtracts one by borrowing: trailing zeros become 9 and the first other digit drops by one,
    // so "10" becomes "09". The number is positive, so such a digit exists and the loop stops
    // inside the string.
    std::string less = digits;  // digits - 1
    std::size_t i = less.size();
    while (less[--i] == '0') less[i] = '9';
    less[i] = static_cast<char>(less[i] - 1);
    // For "75e-2" this is 74 followed by 40 nines, with exponent -42, a hair under 0.75. The text
    // above puts 300 zeros and a 1 behind the digits, so a reader that drops the tail would see an
    // exact tie.
    const std::string below = less + std::string(40, '9') + "e" + std::to_string(power - 40);
    const std::string above = digits + std::string(300, '0') + "1e" + std::to_string(power - 301);
    return {half, below, above};
}

TEST(DecimalFloatTest, HardCasesReadAsTheCLibraryReadsThem) {
    // Among these, 9007199254740993 is 2^53 + 1 and 16777217 is 2^24 + 1, each midway between two
    // neighbouring doubles or floats. The broken texts near the end test the character count:
    // "1.5e+" has to stop after "1.5", because an exponent without digits isn't part of the
    // number.
    const std::vector<std::string> texts = {
        "0",
        "-0",
        "+0",
        "0.0",
        "-0.000e-999999",
        "00000000000000000000000000001",
        "1.00000000000000000000000000000000000000000000000000000000000000000000000000",
        "0.1",
        "0.2",
        "0.3",
        "-0.7",
        "3.14159",
        ".5",
        "5.",
        "1e23",
        "8.9884656743115795e307",
        "9007199254740993",
        "9007199254740992.5",
        "9007199254740993.0000000000001",
        "123456789012345",
        "123456789012345e22",
        "1234567890123456e22",
        "123456789012345e-22",
        "1e22",
        "1e-22",
        "1e37",
        "9999999e10",
        "9999999e-10",
        "16777217",
        "16777216.5",
        "2.2250738585072011e-308",
        "2.2250738585072012e-308",
        "2.2250738585072014e-308",
        "2.2250738585072009e-308",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.797693134862315807e308",
        "1.7976931348623159e308",
        "3.4028234664e38",
        "3.4028235677973366e38",
        "3.402823567797337e38",
        "1.17549435e-38",
        "1.4e-45",
        "7.0064923216240854e-46",
        "7.006492321624086e-46",
        "1e-400",
        "1e400",
        "-1e400",
        "1e-45",
        "1e-46",
        "1e39",
        "1e-320",
        "4e-320",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        "0e99999999999999999999",
        "0.000000000000000000000000000000000000000000000000000000000000000000001e70",
        "1000000000000000000000000000000000000000000000000000000000000e-60",
        "1.5e",
        "1.5e+",
        "1.5e-x",
        "1.5E+7",
        "1.5E-7x",
        ".e1",
        ".",
        "-",
        "+",
        "",
        "e1",
        "--1",
        "1.2.3",
        "12345678901234567890123456789012345678901234567890e-30"};
    for (const std::string& text : texts) EXPECT_TRUE(ReadsLikeLibcBoth(text));

    // Long mantissas: 800 digits and more, around 1 and in the smallest numbers.
    std::string digits;
    // Runs through 3074185296 over and over, so every digit occurs and the tail never turns into
    // zeros.
    for (int i = 0; i < 900; ++i) digits += static_cast<char>('0' + (i * 7 + 3) % 10);
    for (const char* exponent : {"e-1", "e-330", "e-1100", "e-1230", "e-850", "e-700", "e-600"}) {
        // Digit count and exponent have to be weighed together: the 800 digits in the next line
        // are about 3.07e799 on their own, yet with e-1100 they are about 3.07e-301.
        EXPECT_TRUE(ReadsLikeLibcBoth("0." + digits + exponent));
        EXPECT_TRUE(ReadsLikeLibcBoth(digits.substr(0, 800) + exponent));
    }
    EXPECT_TRUE(ReadsLikeLibcBoth("1." + std::string(850, '0') + "1"));
    // The digits alone would overflow a double, but the exponent brings the value back to exactly
    // 9.
    EXPECT_TRUE(ReadsLikeLibcBoth("9" + std::string(400, '0') + "e-400"));
}

TEST(DecimalFloatTest, HalfwayValuesRoundToEven) {
    // The ends of the range matter most. Halfway above max the result turns to infinity while the
    // text just below still reads as max, and halfway above the largest denormal it rounds up to
    // the smallest normal number.
    const double doubles[] = {1.0,
                              1.5,
                              0.1,
                              1e23,
                              9007199254740992.0,
                              std::numeric_limits<double>::min(),
                              std::nextafter(std::numeric_limits<double>::min(), 0.0),
                              std::numeric_limits<double>::denorm_min(),
                              2 * std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::max(),
                              std::nextafter(std::numeric_limits<double>::max(), 0.0),
                              std::ldexp(1.0, -1000),
                              std::ldexp(3.0, 900)};
    for (double x : doubles) {
        for (const std::string& text : AroundHalfway(x)) EXPECT_TRUE(ReadsLikeLibc<double>(text));
    }
    const float floats[] = {1.0f,
                            0.1f,
                            16777216.0f,
                            std::numeric_limits<float>::min(),
                            std::nextafter(std::numeric_limits<float>::min(), 0.0f),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            3e-39f};
    for (float x : floats) {
        for (const std::string& text : AroundHalfway(x)) EXPECT_TRUE(ReadsLikeLibc<float>(text));
    }
    // A fixed seed repeats the same sequence, so a failure can be reproduced.
    eng::Random random(11);
    for (int i = 0; i < 300; ++i) {
        const std::uint64_t bits = std::uint64_t{random.NextU32()} << 32 | random.NextU32();
        // AroundHalfway casts the mantissa to an unsigned integer, so the sign is removed first;
        // random bits can also form infinities and NaNs, which have no next number to be halfway
        // to.
        const double x = std::fabs(BitCast<double>(bits));
        if (std::isfinite(x)) {
            for (const std::string& text : AroundHalfway(x))
                ASSERT_TRUE(ReadsLikeLibc<double>(text));
        }
        const float y = std::fabs(BitCast<float>(random.NextU32()));
        if (std::isfinite(y)) {
            for (const std::string& text : AroundHalfway(y))
                ASSERT_TRUE(ReadsLikeLibc<float>(text));
        }
    }
}

TEST(DecimalFloatTest, RandomTextsReadAsTheCLibraryReadsThem) {
    eng::Random random(2024);
    char buf[64];
    for (int i = 0; i < 100000; ++i) {
        // Printed numbers, read back: every bit pattern's shortest and longer forms.
        const std::uint64_t bits = std::uint64_t{random.NextU32()} << 32 | random.NextU32();
        const double x = BitCast<double>(bits);
        const float y = BitCast<float>(random.NextU32());
        if (std::isfinite(x)) {
            // Seventeen significant digits are enough to identify any double, and the nine used
            // below any float.
            std::snprintf(buf, sizeof buf, "%.17g", x);
            ASSERT_TRUE(ReadsLikeLibc<double>(buf));
            std::snprintf(buf, sizeof buf, "%.*g", random.Range(1, 19), x);
            // Read as a float, the text of a random double often lies beyond the float range,
            // which exercises overflow and underflow as well.
            ASSERT_TRUE(ReadsLikeLibcBoth(buf));
        }
        if (std::isfinite(y)) {
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(y));
            ASSERT_TRUE(ReadsLikeLibc<float>(buf));
            std::snprintf(buf, sizeof buf, "%.*e", random.Range(0, 12), static_cast<double>(y));
            ASSERT_TRUE(ReadsLikeLibcBoth(buf));
        }

        // Made-up texts: random digits, point and exponent.
        std::string text;
        if (random.Range(0, 4) == 0) text += random.Range(0, 2) == 0 ? '-' : '+';
        const int length = random.Range(0, 50) == 0 ? random.Range(1, 900) : random.Range(1, 25);
        // A position of 0 puts the point first, as in ".5"; -1, or one past the last digit, is
        // never met in the loop and leaves the text without a point.
        const int point = random.Range(-1, length + 1);
        // The first digits are forced to 0, so significant digits start late; if zeros reaches
        // length, the number is zero.
        const int zeros = random.Range(0, 3) == 0 ? random.Range(1, 30) : 0;
        for (int d = 0; d < length; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>(d < zeros ? '0' : '0' + random.Range(0, 10));
        }
        // Zeros at the end scale a whole number up but change nothing behind a point.
        if (random.Range(0, 5) == 0)
            text.append(static_cast<std::size_t>(random.Range(1, 40)), '0');
        if (random.Range(0, 3) != 0) {
            text += random.Range(0, 2) == 0 ? 'e' : 'E';
            // Zero writes the exponent without a sign, which counts as positive.
            const int sign = random.Range(0, 3);
            if (sign != 0) text += sign == 1 ? '-' : '+';
            text += std::to_string(random.Range(0, 2) == 0 ? random.Range(0, 30)
                                                           : random.Range(0, 400));
        }
        ASSERT_TRUE(ReadsLikeLibcBoth(text));
    }
}

}  // namespace
}  // namespace gg
