#pragma once
// Pictures made at run time from image files (PNG or JPEG) held in memory,
// for example a news item's picture sent as Base64 text. Natively the game
// decodes them with stb_image; the browser has decoders of its own, so there
// the game only checks the file and reads its size, and the page decodes it.
// Either way the result is registered with the assets as a sprite whose image
// names the picture ("picture:" + path), which hosts draw from its pixels or
// its file.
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
    std::string file;  // the PNG or JPEG file itself, when the host decodes it (rgba empty)
};

// Limits that keep a hostile file from taking the game's memory.
inline constexpr std::size_t kMaxPictureFileBytes = 4u << 20;
inline constexpr int kMaxPictureSide = 4096;

// Whether a picture file is neither empty nor larger than the limit above;
// else false, with the reason in why.
bool PictureFileSizeAllowed(std::string_view file, std::string& why);

// Standard Base64 (RFC 4648, "+/" alphabet, "=" padding; line breaks and spaces
// are skipped). Nothing for any other character or a broken length.
std::optional<std::string> DecodeBase64(std::string_view text);

// A PNG or JPEG file into RGBA pixels. Nothing, with the reason in why, for
// other data, a broken file, or one larger than the limits above.
std::optional<Picture> DecodePicture(std::string_view file, std::string& why);

// A PNG or JPEG file checked and measured without decoding its pixels: its
// chunks (PNG) or segments (JPEG) up to the image data are read, the size is
// taken from the header, and the picture keeps the file. Refused, with the
// reason in why, like DecodePicture: other data, a file cut short, a JPEG
// kind the game does not take (only baseline and progressive), or one larger
// than the limits above.
std::optional<Picture> ReadPictureFile(std::string_view file, std::string& why);

// What this host draws from: DecodePicture natively, ReadPictureFile in the
// browser, whose page decodes the file itself.
std::optional<Picture> PictureForHost(std::string_view file, std::string& why);

}  // namespace eng
