#include "model/DecimalFloat.h"

#include <bit>
#include <cstdint>

#include "model/BitCast.h"

namespace gg {
namespace {

// A binary floating-point format: the significand's bits (the leading one
// included), the exponent of the significand's last bit in the smallest
// numbers, and the biased exponent of infinity.
struct Format {
    int bits;
    int minExponent;
    int infExponent;
};
constexpr Format kDouble{53, -1074, 2047};
constexpr Format kFloat{24, -149, 255};

// Digits kept from the text; later ones only tell whether any is not zero. A
// value halfway between two doubles has at most 767 significant digits, so the
// kept digits and that one fact decide the rounding.
constexpr int kKeptDecimalDigits = 800;
constexpr int kKeptHexDigits = 32;

// An unsigned whole number, 32-bit limbs, the least significant first. Its
// largest use is the quotient of at most 801 digits by 10^1125 (the smallest
// exponent that can still give a non-zero double), both scaled so that the
// quotient has 55 bits: under 3800 bits.
constexpr int kLimbs = 125;
struct Big {
    std::uint32_t limb[kLimbs];
    int size = 0;  // limbs in use; the top one is not zero

    std::uint32_t At(int i) const { return i < size ? limb[i] : 0; }
    void Trim() {
        while (size > 0 && limb[size - 1] == 0) --size;
    }
};

// x = x * m + a
void MulAdd(Big& x, std::uint32_t m, std::uint32_t a) {
    std::uint64_t carry = a;
    for (int i = 0; i < x.size; ++i) {
        const std::uint64_t t = std::uint64_t{x.limb[i]} * m + carry;
        x.limb[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    if (carry != 0) x.limb[x.size++] = static_cast<std::uint32_t>(carry);
}

// x = x + y * m
void AddMul(Big& x, const Big& y, std::uint32_t m) {
    std::uint64_t carry = 0;
    const int n = x.size > y.size ? x.size : y.size;
    for (int i = 0; i < n; ++i) {
        const std::uint64_t t = std::uint64_t{x.At(i)} + std::uint64_t{y.At(i)} * m + carry;
        x.limb[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    x.size = n;
    if (carry != 0) x.limb[x.size++] = static_cast<std::uint32_t>(carry);
    x.Trim();
}

void MulPow10(Big& x, long long exponent) {
    for (; exponent >= 9; exponent -= 9) MulAdd(x, 1000000000u, 0);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 10;
    MulAdd(x, rest, 0);
}

void ShiftLeft(Big& x, int bits) {
    if (x.size == 0 || bits == 0) return;
    const int whole = bits / 32;
    const int part = bits % 32;
    x.limb[x.size + whole] = 0;
    for (int i = x.size - 1; i >= 0; --i) {
        const std::uint64_t v = std::uint64_t{x.limb[i]} << part;
        x.limb[i + whole + 1] |= static_cast<std::uint32_t>(v >> 32);
        x.limb[i + whole] = static_cast<std::uint32_t>(v);
    }
    for (int i = 0; i < whole; ++i) x.limb[i] = 0;
    x.size += whole + 1;
    x.Trim();
}

int Compare(const Big& a, const Big& b) {
    if (a.size != b.size) return a.size < b.size ? -1 : 1;
    for (int i = a.size - 1; i >= 0; --i) {
        if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
    }
    return 0;
}

// a = a - b, for a >= b
void Sub(Big& a, const Big& b) {
    std::int64_t borrow = 0;
    for (int i = 0; i < a.size; ++i) {
        const std::int64_t t = std::int64_t{a.limb[i]} - b.At(i) - borrow;
        a.limb[i] = static_cast<std::uint32_t>(t);
        borrow = t < 0 ? 1 : 0;
    }
    a.Trim();
}

int BitLength(const Big& x) {
    return x.size == 0 ? 0 : 32 * (x.size - 1) + std::bit_width(x.limb[x.size - 1]);
}

// The top 64 bits of x, and how far they were shifted down.
std::uint64_t Top64(const Big& x, int& shift) {
    const int bits = BitLength(x);
    shift = bits > 64 ? bits - 64 : 0;
    const int word = shift / 32;
    const int off = shift % 32;
    const std::uint64_t low = x.At(word) | std::uint64_t{x.At(word + 1)} << 32;
    const std::uint64_t high = x.At(word + 2);
    return off == 0 ? low : (low >> off) | high << (64 - off);
}

// The bits of num / den * 2^e2 rounded to the format (sign not included).
// Consumes num and den.
std::uint64_t RoundQuotient(Big& num, Big& den, long long e2, const Format& f, bool& outOfRange) {
    const std::uint64_t inf = std::uint64_t(f.infExponent) << (f.bits - 1);
    const long long lead = BitLength(num) - BitLength(den) + e2;  // num/den*2^e2 < 2^(lead+1)
    if (lead + 1 < f.minExponent) {                               // below half the smallest number
        outOfRange = true;
        return 0;
    }
    // The quotient's last bit has the value 2^k; the quotient has p or p+1 bits,
    // fewer for the smallest numbers.
    long long k = lead - f.bits;
    if (k < f.minExponent) k = f.minExponent;
    if (k - f.minExponent + 1 >= f.infExponent) {
        outOfRange = true;
        return inf;
    }
    const long long shift = k - e2;
    if (shift > 0) {
        ShiftLeft(den, static_cast<int>(shift));
    } else {
        ShiftLeft(num, static_cast<int>(-shift));
    }

    // q = num / den: a double's quotient of the top bits is within a few units
    // of it, and the steps below make it exact.
    int numShift = 0;
    int denShift = 0;
    const std::uint64_t numTop = Top64(num, numShift);
    const std::uint64_t denTop = Top64(den, denShift);
    const int scale = numShift - denShift;
    std::uint64_t q = 0;
    if (scale >= 0 && scale < 62) {
        const double estimate = static_cast<double>(numTop) / static_cast<double>(denTop) *
                                static_cast<double>(std::uint64_t{1} << scale);
        if (estimate < 9.0e18) q = static_cast<std::uint64_t>(estimate);
    }
    Big product;
    AddMul(product, den, static_cast<std::uint32_t>(q >> 32));
    ShiftLeft(product, 32);
    AddMul(product, den, static_cast<std::uint32_t>(q));
    while (Compare(product, num) > 0) {
        Sub(product, den);
        --q;
    }
    Sub(num, product);  // the remainder
    while (Compare(num, den) >= 0) {
        Sub(num, den);
        ++q;
    }

    const bool tiny = q < std::uint64_t{1} << (f.bits - 1);
    bool inexact = num.size != 0;
    bool up = false;
    if (q >> f.bits != 0) {  // one bit more than the format holds
        const bool half = (q & 1) != 0;
        q >>= 1;
        ++k;
        up = half && (inexact || (q & 1) != 0);
        inexact = inexact || half;
    } else if (inexact) {
        ShiftLeft(num, 1);
        const int c = Compare(num, den);
        up = c > 0 || (c == 0 && (q & 1) != 0);
    }
    q += up ? 1 : 0;
    outOfRange = tiny && inexact;
    // A carry out of the significand moves into the exponent field by itself.
    const long long exponent = k - f.minExponent + static_cast<long long>(q >> (f.bits - 1));
    if (exponent >= f.infExponent) {
        outOfRange = true;
        return inf;
    }
    return (static_cast<std::uint64_t>(k - f.minExponent) << (f.bits - 1)) + q;
}

int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16) {
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    }
    return -1;
}

constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads an unsigned number in base 10 (exponent e, a power of ten) or 16
// (exponent p, a power of two) and gives its bits in the format.
std::size_t ReadNumber(std::string_view text, int base, const Format& f, std::uint64_t& bits,
                       bool& outOfRange) {
    const int kept = base == 10 ? kKeptDecimalDigits : kKeptHexDigits;
    std::uint8_t digits[kKeptDecimalDigits + 1];
    int count = 0;
    long long scale = 0;  // value = digits * base^scale (times the exponent)
    bool sticky = false;
    bool sawDigit = false;
    std::size_t i = 0;
    const auto take = [&](int v, bool fraction) {
        sawDigit = true;
        if (count == 0 && v == 0) {
            scale -= fraction ? 1 : 0;
        } else if (count < kept) {
            digits[count++] = static_cast<std::uint8_t>(v);
            scale -= fraction ? 1 : 0;
        } else {
            sticky = sticky || v != 0;
            scale += fraction ? 0 : 1;
        }
    };
    for (int v; i < text.size() && (v = DigitValue(text[i], base)) >= 0; ++i) take(v, false);
    if (i < text.size() && text[i] == '.' &&
        (sawDigit || (i + 1 < text.size() && DigitValue(text[i + 1], base) >= 0))) {
        for (int v; ++i < text.size() && (v = DigitValue(text[i], base)) >= 0;) take(v, true);
    }
    if (!sawDigit) return 0;

    long long exponent = 0;
    const char mark = base == 10 ? 'e' : 'p';
    if (i < text.size() && (text[i] | 0x20) == mark) {
        std::size_t j = i + 1;
        const bool negative = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j) {
                if (exponent < 100000000) exponent = exponent * 10 + (text[j] - '0');
            }
            if (negative) exponent = -exponent;
            i = j;
        }
    }
    if (sticky) {
        digits[count++] = 1;
        --scale;
    }
    while (count > 0 && digits[count - 1] == 0) --count, ++scale;
    outOfRange = false;
    bits = 0;
    if (count == 0) return i;

    if (base == 16) {
        Big num;
        Big den;
        for (int d = 0; d < count; ++d) MulAdd(num, 16, digits[d]);
        MulAdd(den, 1, 1);
        long long e2 = 4 * scale + exponent;
        if (e2 > 100000) e2 = 100000;  // beyond any format either way
        if (e2 < -100000) e2 = -100000;
        bits = RoundQuotient(num, den, e2, f, outOfRange);
        return i;
    }

    const long long e10 = scale + exponent;
    if (count <= 15) {  // Clinger's fast path: one rounding of exact operands
        std::uint64_t whole = 0;
        for (int d = 0; d < count; ++d) whole = whole * 10 + digits[d];
        if (f.bits == kDouble.bits && e10 >= -22 && e10 <= 22 + 15 - count) {
            double v = static_cast<double>(whole);
            if (e10 < 0) {
                v /= kExactPowers[-e10];
            } else if (e10 <= 22) {
                v *= kExactPowers[e10];
            } else {  // the digits times 10^(e10-22) still have at most 15 digits
                v = static_cast<double>(whole *
                                        static_cast<std::uint64_t>(kExactPowers[e10 - 22])) *
                    1e22;
            }
            bits = BitCast<std::uint64_t>(v);
            return i;
        }
        if (f.bits == kFloat.bits && count <= 7 && e10 >= -10 && e10 <= 10) {
            float v = static_cast<float>(whole);
            const auto power = static_cast<float>(kExactPowers[e10 < 0 ? -e10 : e10]);
            v = e10 < 0 ? v / power : v * power;
            bits = BitCast<std::uint32_t>(v);
            return i;
        }
    }
    // The value lies in [10^(lead-1), 10^lead): beyond the double's range either
    // way, the result is known (and the whole numbers below stay small).
    const long long lead = count + e10;
    if (lead > 310) {
        outOfRange = true;
        bits = std::uint64_t(f.infExponent) << (f.bits - 1);
        return i;
    }
    if (lead < -324) {
        outOfRange = true;
        return i;
    }
    Big num;
    Big den;
    for (int d = 0; d < count;) {
        std::uint32_t chunk = 0;
        std::uint32_t power = 1;
        for (int n = 0; n < 9 && d < count; ++n, ++d) {
            chunk = chunk * 10 + digits[d];
            power *= 10;
        }
        MulAdd(num, power, chunk);
    }
    MulAdd(den, 1, 1);
    MulPow10(e10 >= 0 ? num : den, e10 >= 0 ? e10 : -e10);
    bits = RoundQuotient(num, den, 0, f, outOfRange);
    return i;
}

template <typename T>
std::size_t Read(std::string_view text, int base, T& out, bool* outOfRange) {
    constexpr bool isFloat = sizeof(T) == sizeof(float);
    const Format& f = isFloat ? kFloat : kDouble;
    std::size_t i = 0;
    bool negative = false;
    if (base == 10 && !text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        i = 1;
    }
    std::uint64_t bits = 0;
    bool range = false;
    const std::size_t n = ReadNumber(text.substr(i), base, f, bits, range);
    if (n == 0) return 0;
    if (negative) bits |= std::uint64_t{1} << (isFloat ? 31 : 63);
    if constexpr (isFloat) {
        out = BitCast<float>(static_cast<std::uint32_t>(bits));
    } else {
        out = BitCast<double>(bits);
    }
    if (outOfRange != nullptr) *outOfRange = range;
    return i + n;
}

}  // namespace

std::size_t ReadDecimal(std::string_view text, double& out, bool* outOfRange) {
    return Read(text, 10, out, outOfRange);
}
std::size_t ReadDecimal(std::string_view text, float& out, bool* outOfRange) {
    return Read(text, 10, out, outOfRange);
}
std::size_t ReadHexadecimal(std::string_view text, double& out, bool* outOfRange) {
    return Read(text, 16, out, outOfRange);
}
std::size_t ReadHexadecimal(std::string_view text, float& out, bool* outOfRange) {
    return Read(text, 16, out, outOfRange);
}

}  // namespace gg
