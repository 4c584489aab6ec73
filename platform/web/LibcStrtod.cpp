/*
 * Reads floating-point numbers from C text under the rules of strtod. Both wrapped entry points
 * lead through Strtod and Strtof into the template Read, which skips white space, chooses a form
 * by its prefix, and reports the end position and range errors.
 */
#include "platform/web/LibcStrtod.h"

#include <cerrno>
#include <limits>
#include <string_view>

#include "model/DecimalFloat.h"

namespace gg::web {
namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The characters of "nan(chars)".
bool IsNanChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether text starts with word, in any case (word is lower case).
bool StartsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Setting bit 0x20 turns an ASCII capital into its small letter: 'I' (0x49) becomes 'i'
        // (0x69).
        if ((text[i] | 0x20) != word[i]) return false;
    }
    return true;
}

template <typename T>
T Read(const char* text, char** end) {
    const std::string_view all(text);
    std::size_t i = 0;
    while (i < all.size() && IsSpace(all[i])) ++i;
    const std::size_t numberStart = i;
    const bool negative = i < all.size() && all[i] == '-';
    if (i < all.size() && (all[i] == '-' || all[i] == '+')) ++i;
    const std::string_view rest = all.substr(i);

    T value = 0;
    bool outOfRange = false;
    std::size_t read = 0;
    // When no hexadecimal number follows the prefix, the reader returns 0 and the chain goes on to
    // the decimal branch instead of failing.
    if (StartsWithWord(rest, "0x") &&
        (read = ReadHexadecimal(rest.substr(2), value, &outOfRange)) != 0) {
        read += 2;
        if (negative) value = -value;
    } else if (StartsWithWord(rest, "inf")) {
        read = StartsWithWord(rest, "infinity") ? 8 : 3;
        value = std::numeric_limits<T>::infinity();
        if (negative) value = -value;
    } else if (StartsWithWord(rest, "nan")) {
        read = 3;
        if (rest.size() > 3 && rest[3] == '(') {
            std::size_t j = 4;
            while (j < rest.size() && IsNanChar(rest[j])) ++j;
            // Without the closing bracket only the word itself counts: "nan(ab" reads 3
            // characters.
            if (j < rest.size() && rest[j] == ')') read = j + 1;
        }
        value = std::numeric_limits<T>::quiet_NaN();
        if (negative) value = -value;
    } else {
        // The end is i + read, so i must be where the reader started: " -1.5" gives 1 + 4 = 5.
        i = numberStart;  // the decimal reader takes the sign itself
        read = ReadDecimal(all.substr(i), value, &outOfRange);
    }
    if (read == 0) {
        // The end goes back to the very start, before any white space skipped.
        if (end != nullptr) *end = const_cast<char*>(text);
        return 0;
    }
    // errno is never cleared here, so a caller that tests it must zero it first.
    if (outOfRange) errno = ERANGE;
    if (end != nullptr) *end = const_cast<char*>(text + i + read);
    return value;
}

}  // namespace

double Strtod(const char* text, char** end) {
    return Read<double>(text, end);
}
float Strtof(const char* text, char** end) {
    return Read<float>(text, end);
}

}  // namespace gg::web

extern "C" double __wrap_strtod(const char* text, char** end) {
    return gg::web::Strtod(text, end);
}
extern "C" float __wrap_strtof(const char* text, char** end) {
    return gg::web::Strtof(text, end);
}
