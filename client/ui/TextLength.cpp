/*
 * Walks UTF-8 text one sequence at a time to count or cut it; an invalid byte moves the walk on by
 * one, so bad input cannot stall a loop.
 */
#include "client/ui/TextLength.h"

namespace gg {

namespace {

// Length in bytes of the valid sequence at i, or 0 when it is not one; cp gets the code point.
std::size_t SequenceAt(std::string_view s, std::size_t i, char32_t& cp) {
    // The lead byte gives the length and the first bits: E4 B8 AD starts with 4, then becomes
    // 0x138 and 0x4E2D as each following byte adds six bits.
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point that needs each length, indexed by len: C0 80 decodes to 0, below 0x80,
    // and is rejected.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t len = SequenceAt(utf8, i, cp);
        if (len == 0) {
            ++units;
            ++i;
            continue;
        }
        units += cp >= 0x10000 ? 2 : 1;
        i += len;
    }
    return units;
}

std::size_t CodePointCount(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++n) {
        char32_t cp = 0;
        const std::size_t len = SequenceAt(utf8, i, cp);
        i += len == 0 ? 1 : len;
    }
    return n;
}

// Cuts only between sequences; the result points into the caller's text, which must outlive it.
std::string_view FirstCodePoints(std::string_view utf8, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t taken = 0; i < utf8.size() && taken < n; ++taken) {
        char32_t cp = 0;
        const std::size_t len = SequenceAt(utf8, i, cp);
        i += len == 0 ? 1 : len;
    }
    return utf8.substr(0, i);
}

}  // namespace gg
