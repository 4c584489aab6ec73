/*
 * Makes image files in memory for tests that need real picture data. A shared pixel buffer is
 * encoded by stb_image_write, whose callback gathers the output in a string, so nothing touches
 * the disk. The Base64 encoder then turns such bytes, or any others, into text that fits a JSON
 * field.
 */
#include "tests/game/hub/TestPictures.h"

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace gg::hubtest {

namespace {

std::vector<unsigned char> Pixels(int w, int h) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w * h * 3));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgb[static_cast<std::size_t>((y * w + x) * 3)];
            // With an odd width the extra column is blue: for w = 5, columns 0 and 1 are red.
            p[0] = x < w / 2 ? 255 : 0;
            p[1] = 0;
            p[2] = x < w / 2 ? 0 : 255;
        }
    }
    return rgb;
}

// The encoder may deliver a file in several pieces, so each is appended; context is the output
// string.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

}  // namespace

std::string MakePng(int w, int h) {
    std::string out;
    const auto rgb = Pixels(w, h);
    // The last argument is the length of a row in bytes, three per pixel without padding.
    stbi_write_png_to_func(Append, &out, w, h, 3, rgb.data(), w * 3);
    return out;
}

std::string MakeJpeg(int w, int h) {
    std::string out;
    const auto rgb = Pixels(w, h);
    stbi_write_jpg_to_func(Append, &out, w, h, 3, rgb.data(), 95);
    return out;
}

std::string Base64(const std::string& bytes) {
    static const char* kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to unsigned char keep bytes of 0x80 and above from being sign-extended over
        // their neighbours. "Man" becomes 0x4D616E and gives "TWFu".
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out.push_back(kAlphabet[(v >> k) & 63]);
    }
    // One byte left gives two characters and two pads ("M" is "TQ=="); two bytes give three and
    // one pad ("Ma" is "TWE=").
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {kAlphabet[(v >> 18) & 63], kAlphabet[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out +=
            {kAlphabet[(v >> 18) & 63], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
    }
    return out;
}

}  // namespace gg::hubtest
