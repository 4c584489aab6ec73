#pragma once
// Reading numbers written in text into floats and doubles: the value nearest to
// the text's exact value, ties to the even one, for any number of digits and
// any exponent (too large gives infinity, too small zero, "-0" gives -0.0).
// These are the same results as the C library's strtod and strtof.
//
// The game has its own reader because of the browser download: the C library
// of the WebAssembly build reads through a long double (128 bits there, done in
// software), and its reader with that arithmetic is about 13 kB of code. This
// one is small: the exact product or quotient of whole numbers when a double's
// arithmetic cannot give the result with a single rounding (Clinger's fast path
// does most texts), and no tables beyond the 23 powers of ten a double holds
// exactly. It is the only reader, natively too, so both builds agree.
#include <cstddef>
#include <string_view>

namespace gg {

// Reads the longest start of `text` that is a decimal number: an optional sign,
// digits with an optional point (at least one digit), then an optional exponent
// (e or E, an optional sign and digits; an "e" without digits is not read).
// Returns the number of characters read and sets `out`, or returns 0 and leaves
// `out` alone when the text does not start with a number. `outOfRange`, when
// given, tells whether the result overflowed to infinity or underflowed (the
// value is below the smallest normal number and was rounded, zero included):
// the cases in which strtod sets ERANGE.
std::size_t ReadDecimal(std::string_view text, double& out, bool* outOfRange = nullptr);
std::size_t ReadDecimal(std::string_view text, float& out, bool* outOfRange = nullptr);

// The same for the digits of a hexadecimal number, without sign and "0x": hex
// digits with an optional point, then an optional binary exponent (p or P, an
// optional sign and decimal digits): "1.8p3" is 12.
std::size_t ReadHexadecimal(std::string_view text, double& out, bool* outOfRange = nullptr);
std::size_t ReadHexadecimal(std::string_view text, float& out, bool* outOfRange = nullptr);

}  // namespace gg
