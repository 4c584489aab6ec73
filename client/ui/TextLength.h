#pragma once
// Lengths of UTF-8 texts as the player's screen counts them.
#include <cstddef>
#include <string_view>

namespace gg {

// UTF-16 code units of a UTF-8 text (a character beyond U+FFFF counts 2). A
// byte that is not part of a valid sequence counts as one unit.
std::size_t Utf16Length(std::string_view utf8);
// Number of characters (code points); invalid bytes count one each.
std::size_t CodePointCount(std::string_view utf8);
// The first n characters (code points) of a UTF-8 text.
std::string_view FirstCodePoints(std::string_view utf8, std::size_t n);

}  // namespace gg
