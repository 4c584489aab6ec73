#pragma once
// Numbers as text, the way the game writes them in log lines and stored
// settings: the shortest decimal form that reads back to the same value, with a
// point as decimal separator and no trailing zeros (0.3f -> "0.3", 30.0f -> "30",
// 0.125f -> "0.125", -2.0f -> "-2"). Exponents from -4 to 14 are written out in
// full; beyond them the form is d.dddE+XX / d.dddE-XX (1e15f -> "1E+15",
// 1e-06f -> "1E-06"). Non-finite values are "NaN", "Infinity" and "-Infinity".
#include <string>
#include <string_view>

namespace gg {

std::string FloatToString(float value);
std::string DoubleToString(double value);

// Reads a decimal number (optional sign, digits with an optional point, an
// optional exponent). The whole text must be the number. Returns false for
// anything else, including values too large for a float.
bool ParseFloat(std::string_view text, float& out);

}  // namespace gg
