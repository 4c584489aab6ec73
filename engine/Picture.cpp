/*
 * Turns Base64 text into bytes, and PNG or JPEG bytes into RGBA pixels through stb_image, whose
 * implementation is compiled into this unit with static linkage. DecodePicture goes from cheap
 * checks to costly ones: file size, signature, the dimensions in the header, and only then the
 * full decode. Both functions return nullopt for input they refuse, and DecodePicture also puts
 * the reason in why.
 */
#include "engine/Picture.h"

// Only the two formats the game reads; no file access, no HDR.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// The library applies this limit by itself, so it has to move together with kMaxPictureSide; if
// they differ, the smaller one wins.
#define STBI_MAX_DIMENSIONS 4096
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace eng {

namespace {

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::string> DecodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned bits = 0;
    int count = 0;  // sextets in the current quartet
    int padding = 0;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t') continue;
        // Padding is only counted here; whether the count fits the last quartet is decided after
        // the loop.
        if (c == '=') {
            ++padding;
            if (padding > 2) return std::nullopt;
            continue;
        }
        if (padding > 0) return std::nullopt;  // data after the padding
        const int v = Sextet(c);
        if (v < 0) return std::nullopt;
        // The first sextet ends up highest, so four of them fill 24 bits in byte order: "TWFu"
        // gives 19, 22, 5, 46, which is 0x4D616E, or "Man".
        bits = (bits << 6) | static_cast<unsigned>(v);
        if (++count == 4) {
            out.push_back(static_cast<char>((bits >> 16) & 0xFF));
            out.push_back(static_cast<char>((bits >> 8) & 0xFF));
            out.push_back(static_cast<char>(bits & 0xFF));
            bits = 0;
            count = 0;
        }
    }
    // A last quartet of two or three sextets carries one or two bytes.
    if (count == 1) return std::nullopt;
    // Two sextets hold 12 bits: the upper 8 are the byte and the lower 4 are dropped. "TQ==" gives
    // 19 and 16, so 1232 >> 4 = 77, 'M'. The padding may be left out entirely, but not in part.
    if (count == 2) {
        if (padding != 0 && padding != 2) return std::nullopt;
        out.push_back(static_cast<char>((bits >> 4) & 0xFF));
    } else if (count == 3) {
        // Three sextets hold 18 bits, two bytes and 2 bits to drop: "TWE=" gives "Ma".
        if (padding != 0 && padding != 1) return std::nullopt;
        out.push_back(static_cast<char>((bits >> 10) & 0xFF));
        out.push_back(static_cast<char>((bits >> 2) & 0xFF));
    } else if (padding != 0) {
        // Padding after whole quartets, or with no data at all, completes nothing.
        return std::nullopt;
    }
    return out;
}

std::optional<Picture> DecodePicture(std::string_view file, std::string& why) {
    // This also keeps the length small enough for the cast to int below.
    if (!PictureFileSizeAllowed(file, why)) return std::nullopt;
    const bool png = file.starts_with("\x89PNG\r\n\x1a\n");
    const bool jpeg = file.starts_with("\xFF\xD8\xFF");
    if (!png && !jpeg) {
        why = "the data is neither a PNG nor a JPEG file";
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.data());
    const int length = static_cast<int>(file.size());
    int w = 0, h = 0, channels = 0;
    // Reads the dimensions without decoding, so an oversized picture is refused before memory is
    // taken for its pixels.
    if (!stbi_info_from_memory(bytes, length, &w, &h, &channels)) {
        why = std::string("the picture cannot be read: ") + stbi_failure_reason();
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
        why = "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
              " pixels; at most " + std::to_string(kMaxPictureSide) + " a side";
        return std::nullopt;
    }
    // The final 4 asks for RGBA whatever the file holds; channels still receives the file's own
    // count.
    stbi_uc* pixels = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
    if (!pixels) {
        why = std::string("the picture cannot be decoded: ") + stbi_failure_reason();
        return std::nullopt;
    }
    Picture picture;
    picture.width = w;
    picture.height = h;
    picture.rgba.assign(pixels,
                        pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // The buffer belongs to stb_image, so it is released once the pixels are copied.
    stbi_image_free(pixels);
    return picture;
}

}  // namespace eng
