/*
 * Turns floats and doubles into their shortest round-trip text and reads floats back. Both
 * formatters share one template, which raises the precision until ReadDecimal returns the value it
 * started from, then lays the digits out itself. Parsing uses the same ReadDecimal, so the text is
 * read by the rule that chose its digits.
 */
#include "model/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/DecimalFloat.h"

namespace gg {
namespace {

// The comparison has to happen in T: 0.3f matches after one digit as a float, while its exact
// double value would need many more.
template <typename T>
T ReadBack(const char* text) {
    T value = 0;
    ReadDecimal(text, value);
    return value;
}

// Shortest round-trip digits of a finite, non-zero value, then laid out.
template <typename T>
std::string ShortestText(T value, int maxDigits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    char buf[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
        if (ReadBack<T>(buf) == value) break;
    }
    // buf is "-d.ddde+XX": split sign, significant digits and exponent.
    std::string text(buf);
    const bool negative = text[0] == '-';
    const std::size_t ePos = text.find('e');
    std::string mantissa = text.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    // atoi takes the sign as well, so "e-05" gives -5.
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent > -5 && exponent < 15) {
        if (exponent >= 0) {
            // 1500 has digits "15" and exponent 3, so two zeros fill four places; 12.5 has "125"
            // and exponent 1, so the point follows two digits.
            const auto intDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= intDigits) {
                out += digits;
                out.append(intDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, intDigits);
                out += '.';
                out += digits.substr(intDigits);
            }
        } else {
            out += "0.";
            // 0.05 has exponent -2, which puts one zero between the point and the 5.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp;
    }
    return out;
}

}  // namespace

std::string FloatToString(float value) {
    // Nine significant digits tell any two floats apart, as 17 do for doubles.
    return ShortestText(value, 9);
}
std::string DoubleToString(double value) {
    return ShortestText(value, 17);
}

bool ParseFloat(std::string_view text, float& out) {
    float value = 0;
    // A count short of the full length means trailing characters; out stays untouched on every
    // failure.
    if (text.empty() || ReadDecimal(text, value) != text.size()) return false;
    if (std::isinf(value)) return false;  // too large for a float
    out = value;
    return true;
}

}  // namespace gg
