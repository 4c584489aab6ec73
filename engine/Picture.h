#pragma once
// Pictures made at run time from image files (PNG or JPEG) held in memory,
// for example a news item's picture sent as Base64 text. Decoding happens in
// the game with stb_image, the same code natively and in the browser; the
// result is registered with the assets as a sprite whose image names the
// picture ("picture:" + path), which hosts draw from its pixels.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Vector2.h"

namespace eng {

struct Picture {
    int width = 0;
    int height = 0;
    float pixelsPerUnit = 100;       // pixels of the picture per world unit
    Vector2 pivot{0.5f, 0.5f};       // in the picture's own size, from its lower left
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
};

// Limits that keep a hostile file from taking the game's memory.
inline constexpr std::size_t kMaxPictureFileBytes = 4u << 20;
inline constexpr int kMaxPictureSide = 4096;

// Standard Base64 (RFC 4648, "+/" alphabet, "=" padding; line breaks and spaces
// are skipped). Nothing for any other character or a broken length.
std::optional<std::string> DecodeBase64(std::string_view text);

// A PNG or JPEG file into RGBA pixels. Nothing, with the reason in why, for
// other data, a broken file, or one larger than the limits above.
std::optional<Picture> DecodePicture(std::string_view file, std::string& why);

}  // namespace eng
