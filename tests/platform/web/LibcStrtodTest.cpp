/*
 * Compares the strtod and strtof linked into this program with the C library's own: the value bit
 * for bit, the place where reading stopped, and errno. A fixed list of edge cases and a long run
 * of generated texts both go through BothActLikeLibc, which checks double and then float. The
 * first test makes sure that the plain names really reach the replacements, since otherwise the
 * library would be compared with itself. The last one checks that the JSON parser gets the same
 * numbers.
 */
#include "platform/web/LibcStrtod.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Random.h"
#include "model/BitCast.h"

// This program is linked as the browser's is: its strtod and strtof are the
// game's, and the C library's are __real_strtod and __real_strtof.

namespace gg::web {
namespace {

TEST(LibcStrtodTest, TheProgramsStrtodIsTheGames) {
    // (volatile: link-time optimisation takes the names for different functions)
    void* volatile strtodCalled = reinterpret_cast<void*>(&std::strtod);
    void* volatile strtofCalled = reinterpret_cast<void*>(&std::strtof);
    void* volatile libcStrtod = reinterpret_cast<void*>(&__real_strtod);
    EXPECT_EQ(strtodCalled, reinterpret_cast<void*>(&__wrap_strtod));
    EXPECT_EQ(strtofCalled, reinterpret_cast<void*>(&__wrap_strtof));
    EXPECT_NE(strtodCalled, libcStrtod);
}

// What of the C library's result is compared. The C libraries differ where
// the C standard leaves them open, and musl strays: it sets EINVAL when nothing
// is read, reports no underflow for results rounded to a number below the
// smallest normal one, gives "-nan" no sign, and its hexadecimal reader misses
// the overflow and underflow that happen when it narrows its long double result
// (and the sign of a zero it underflows to). glibc, which these functions
// follow, is compared in full (but for the results that round up to the
// smallest normal number, where the two differ again).
#ifdef __GLIBC__
constexpr bool kFullReference = true;
#else
constexpr bool kFullReference = false;
#endif

// Decides from the library's own result whether its errno can serve as a reference. Without glibc
// that takes a decimal text of which something was read, and a result that is zero or above the
// smallest normal number. So 1e400 (infinity) is compared there, while 4e-320 (subnormal) and NaN,
// for which each comparison is false, are not.
template <typename T>
bool ErrnoCompared(bool hex, T result, long read) {
    if (std::fabs(result) == std::numeric_limits<T>::min()) return false;
    return kFullReference ||
           (read > 0 && !hex && (result == 0 || std::fabs(result) > std::numeric_limits<T>::min()));
}

template <typename T>
::testing::AssertionResult ActsLikeLibc(const std::string& text) {
    constexpr bool isFloat = sizeof(T) == sizeof(float);
    char* end = nullptr;
    // The functions set errno only on an error and never clear it, so a value left from an earlier
    // call would pass for a result.
    errno = 0;
    // Both branches share the type double. A float widens to it and narrows back to T without
    // loss, so the bits compared below are those strtof returned.
    const T expected =
        isFloat ? __real_strtof(text.c_str(), &end) : __real_strtod(text.c_str(), &end);
    const int expectedErrno = errno;
    const long expectedEnd = end - text.c_str();
    end = nullptr;
    errno = 0;
    const T value = isFloat ? std::strtof(text.c_str(), &end) : std::strtod(text.c_str(), &end);
    const int valueErrno = errno;
    const long valueEnd = end - text.c_str();
    const char* type = isFloat ? "strtof" : "strtod";
    using Bits = std::conditional_t<isFloat, std::uint32_t, std::uint64_t>;
    const bool hex = text.find_first_of("xX") != std::string::npos;
    // The sign is left out only where the other libraries stray: for NaN, and for a hexadecimal
    // text that gives zero.
    const bool signCompared = kFullReference || !(std::isnan(expected) || (hex && expected == 0));
    // Any NaN matches any other, whatever its payload. Other values are compared as bits of their
    // magnitude, which makes 0 and -0 equal here; the signbit check below tells them apart.
    const bool same = std::isnan(expected)
                          ? std::isnan(value)
                          : BitCast<Bits>(std::fabs(value)) == BitCast<Bits>(std::fabs(expected));
    if (!same || (signCompared && std::signbit(value) != std::signbit(expected))) {
        return ::testing::AssertionFailure()
               << type << "(\"" << text << "\") is " << value << ", not " << expected;
    }
    if (valueEnd != expectedEnd) {
        return ::testing::AssertionFailure()
               << type << "(\"" << text << "\") ends at " << valueEnd << ", not " << expectedEnd;
    }
    if (ErrnoCompared(hex, expected, expectedEnd) && valueErrno != expectedErrno) {
        return ::testing::AssertionFailure() << type << "(\"" << text << "\") sets errno "
                                             << valueErrno << ", not " << expectedErrno;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult BothActLikeLibc(const std::string& text) {
    // A text can be plain for one type and an edge case for the other: 1e-40 is a normal double
    // but a subnormal float, and 3.5e38 overflows float alone. When double fails, its message is
    // returned and float is not tried.
    const auto d = ActsLikeLibc<double>(text);
    return d ? ActsLikeLibc<float>(text) : d;
}

TEST(LibcStrtodTest, KeepsTheCContract) {
    // Besides signs, spaces and broken exponents ("1e+x" is read as 1 and ends after one
    // character), the list aims at rounding ties. 0x1p-1075 is half the smallest double and goes
    // to the even neighbour, zero; 0x1.8p-1075 is above half and goes up to 2^-1074. For float,
    // 0x1.000003p0 lies 1.5 steps of 2^-23 above 1, again a tie, and the longer text after it has
    // a far digit that breaks the tie.
    const char* texts[] = {"1.5",
                           " \t\n\v\f\r1.5",
                           "  -0",
                           "+1",
                           "-1",
                           "+-1",
                           "- 1",
                           " ",
                           "",
                           "-",
                           "+.",
                           ".",
                           "e5",
                           "1e",
                           "1e+x",
                           "12abc",
                           "1.5e-400",
                           "1e400",
                           "-1e400",
                           "4e-320",
                           "-1e-400",
                           "1e-40",
                           "3.5e38",
                           "0x1p-1074",
                           "0x1p-1075",
                           "0x1.8p-1075",
                           "0x1.fffffffffffff8p1023",
                           "0x1.fffffffffffff7p1023",
                           "0X1.8P3",
                           "-0x.8",
                           "0x",
                           "0xg",
                           "0x.",
                           "0x1p",
                           "0x1p+",
                           "0x1P-2x",
                           "0x1.00000000000008p0",
                           "0x1.00000000000008000000000000000001p0",
                           "0x1.000003p0",
                           "0x1.0000030000000000000000001p0",
                           "0xffffffffffffffffffffffffffffffffffff",
                           "0x0.00000000000000000000000000000000000000000000000000001p-900",
                           "0x1p99999999999999",
                           "inf",
                           "-INF",
                           "Infinity",
                           "+infinit",
                           "infinityx",
                           "in",
                           "nan",
                           "-nan",
                           "NaN(123)",
                           "nan(",
                           "nan()",
                           "nan(a_1)x",
                           "nanx",
                           "nan(1 2)",
                           "0.1",
                           "1e23",
                           "2.2250738585072011e-308",
                           "00001.0000e-0001"};
    for (const char* text : texts) EXPECT_TRUE(BothActLikeLibc(text));
}

TEST(LibcStrtodTest, RandomTextsActLikeLibc) {
    // The fixed seed produces the same texts on every run, so a failure can be repeated.
    eng::Random random(99);
    const char* starts[] = {"", " ", "\t", "-", "+", " -", "0x", "-0x", "0X"};
    const char hex[] = "0123456789abcdefABCDEF";
    for (int i = 0; i < 20000; ++i) {
        // The upper bound of Range is exclusive: 9 covers the nine starts, and 22 below covers the
        // hex digits without the terminating zero.
        std::string text = starts[random.Range(0, 9)];
        const bool isHex =
            text.find('x') != std::string::npos || text.find('X') != std::string::npos;
        const int length = random.Range(0, 30);
        // The point can be -1 or length, which the digit loop never reaches, so some texts have no
        // point at all.
        const int point = random.Range(-1, length + 1);
        for (int d = 0; d < length; ++d) {
            if (d == point) text += '.';
            text += isHex ? hex[random.Range(0, 22)] : static_cast<char>('0' + random.Range(0, 10));
        }
        // Half of the texts get an exponent of up to 1199, far enough to overflow and underflow
        // both types. With no digits before it, the reader has to stop ahead of the exponent.
        if (random.Range(0, 2) == 0) {
            text += isHex ? (random.Range(0, 2) ? 'p' : 'P') : (random.Range(0, 2) ? 'e' : 'E');
            const int sign = random.Range(0, 3);
            if (sign != 0) text += sign == 1 ? '-' : '+';
            text += std::to_string(random.Range(0, 1200));
        }
        // A trailing letter shows whether the end pointer stops in time. It also makes
        // ActsLikeLibc take a decimal text for hexadecimal, so without glibc errno is not compared
        // for it.
        if (random.Range(0, 4) == 0) text += "x";
        ASSERT_TRUE(BothActLikeLibc(text));
    }
}

TEST(LibcStrtodTest, TheJsonReaderReadsNumbersThroughIt) {
    const char* numbers[] = {"0.1",        "1e23", "-0.0",  "2.2250738585072011e-308",
                             "123.456e-7", "1E+2", "5e-324"};
    for (const char* number : numbers) {
        const double read = nlohmann::json::parse(number).get<double>();
        const double expected = __real_strtod(number, nullptr);
        // Comparing bits also catches a lost sign on -0.0, which == would let through.
        EXPECT_EQ(BitCast<std::uint64_t>(read), BitCast<std::uint64_t>(expected)) << number;
    }
}

}  // namespace
}  // namespace gg::web
