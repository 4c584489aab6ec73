// Pictures from memory: Base64 text, PNG and JPEG files decoded in the game,
// and the files that are refused (not an image, broken, too large).
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "engine/Picture.h"
#include "tests/game/hub/TestPictures.h"

namespace eng {
namespace {

using gg::hubtest::Base64;
using gg::hubtest::MakeJpeg;
using gg::hubtest::MakePng;

// Cases cover each way input can be off. Three characters carry 18 bits, so "TWF" still yields two
// whole bytes and its two spare bits are dropped, while a lone "T" holds only 6 bits and is
// refused. A line break between groups is skipped, but text after padding, a third "=" or a
// data-URL prefix makes the whole input nullopt.
TEST(PictureTest, Base64DecodesTheStandardAlphabetAndRefusesAnythingElse) {
    const struct {
        const char* text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"", std::string()},
        {"TQ==", std::string("M")},
        {"TWE=", std::string("Ma")},
        {"TWFu", std::string("Man")},
        {"TWFu\nTWFu", std::string("ManMan")},
        {"+/+/", std::string("\xfb\xff\xbf")},
        {"TWF", std::string("Ma")},  // padding left out
        {"T", std::nullopt},
        {"TQ=a", std::nullopt},
        {"TQ===", std::nullopt},
        {"TW-u", std::nullopt},  // the URL alphabet is not this one
        {"data:image/png;base64,TWFu", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeBase64(c.text), c.bytes) << c.text;
    // The length is passed explicitly because the first byte is zero and would end a C string. 15
    // counts the 14 written bytes and the literal's own terminating zero, so zero bytes are tested
    // at both ends.
    const std::string all(reinterpret_cast<const char*>(u8"\x00\x01\xfe\xff any bytes"), 15);
    EXPECT_EQ(DecodeBase64(Base64(all)), all);
}

// Checks sample single channels of the first row. Pixels are stored row by row, four bytes each in
// RGBA order, so channel k of pixel x in that row is at x * 4 + k.
TEST(PictureTest, PngAndJpegDecodeToTheirPixels) {
    std::string why;
    const auto png = DecodePicture(MakePng(40, 20), why);
    ASSERT_TRUE(png) << why;
    EXPECT_EQ(png->width, 40);
    EXPECT_EQ(png->height, 20);
    // An assertion rather than an expectation, since the indexing below would read out of bounds
    // in a shorter buffer.
    ASSERT_EQ(png->rgba.size(), 40u * 20u * 4u);
    // Red on the left, blue on the right, opaque.
    EXPECT_EQ(png->rgba[0], 255);
    EXPECT_EQ(png->rgba[2], 0);
    EXPECT_EQ(png->rgba[3], 255);
    // Blue channel of the last pixel in the first row: 39 * 4 + 2 = 158.
    EXPECT_EQ(png->rgba[39 * 4 + 2], 255);
    const auto jpeg = DecodePicture(MakeJpeg(32, 16), why);
    ASSERT_TRUE(jpeg) << why;
    EXPECT_EQ(jpeg->width, 32);
    EXPECT_GT(jpeg->rgba[0], 200);  // lossy, but still red
    EXPECT_LT(jpeg->rgba[2], 60);
}

// ReadPictureFile is held against DecodePicture on the same bytes: the sizes must agree, but it
// hands back the untouched file with an empty rgba. Sizes one pixel wide or high cover the
// extremes.
TEST(PictureTest, ReadingAFileGivesTheDecodedSizeAndKeepsTheFile) {
    for (const auto& [file, w, h] :
         {std::tuple{MakePng(40, 20), 40, 20}, std::tuple{MakePng(1, 300), 1, 300},
          std::tuple{MakeJpeg(32, 16), 32, 16}, std::tuple{MakeJpeg(7, 1), 7, 1}}) {
        std::string why;
        const auto decoded = DecodePicture(file, why);
        ASSERT_TRUE(decoded) << why;
        const auto read = ReadPictureFile(file, why);
        ASSERT_TRUE(read) << w << " x " << h << ": " << why;
        EXPECT_EQ(read->width, w);
        EXPECT_EQ(read->height, h);
        EXPECT_EQ(read->width, decoded->width);
        EXPECT_EQ(read->height, decoded->height);
        EXPECT_TRUE(read->rgba.empty());
        EXPECT_EQ(read->file, file);
    }
}

TEST(PictureTest, BrokenForeignAndOversizedFilesAreRefused) {
    std::string png = MakePng(16, 16);
    // A PNG that claims 100000 x 100000 pixels (the header's size fields).
    std::string huge = png;
    // A PNG has an 8-byte signature, then a 4-byte chunk length and a 4-byte type, so the width is
    // at bytes 16 to 19 and the height at 20 to 23, high byte first. Both become 00 01 86 A0,
    // which is 65536 + 34464 = 100000.
    for (int i = 16; i < 24; ++i) huge[static_cast<std::size_t>(i)] = i % 4 == 1 ? '\x01' : '\x00';
    huge[17] = '\x01';
    huge[18] = '\x86';
    huge[19] = '\xa0';
    huge[21] = '\x01';
    huge[22] = '\x86';
    huge[23] = '\xa0';
    // The JPEG's scan (its image data) starts after the start-of-scan segment; the
    // same file marked as arithmetic-coded (frame type 0xC9 instead of 0xC0).
    const std::string jpeg = MakeJpeg(16, 16);
    // Offset of the marker itself. The cut 14 bytes further on keeps the 2 marker bytes and a
    // 12-byte segment, the size for three colour components.
    const std::size_t scan = jpeg.find("\xFF\xDA");
    std::string arithmetic = jpeg;
    // Only the second marker byte changes. This relies on MakeJpeg writing a baseline frame header
    // for the search to find.
    arithmetic[arithmetic.find("\xFF\xC0") + 1] = '\xC9';
    // In the PNG without image data, the first 33 bytes are the signature (8) and the header chunk
    // (25), and the last 12 are the end chunk. The oversized file passes the byte limit by the 8
    // bytes of its signature.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"a GIF", "GIF89a\x01\x00\x01\x00"},
        {"text", "hello, picture"},
        {"truncated PNG", png.substr(0, png.size() / 2)},
        {"PNG header only", png.substr(0, 8)},
        {"truncated JPEG", MakeJpeg(16, 16).substr(0, 40)},
        {"JPEG cut at its image data", jpeg.substr(0, scan + 14)},
        {"arithmetic-coded JPEG", arithmetic},
        {"PNG without image data", png.substr(0, 33) + png.substr(png.size() - 12)},
        {"too many pixels", huge},
        {"too many bytes", "\x89PNG\r\n\x1a\n" + std::string(kMaxPictureFileBytes, 'x')},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(DecodePicture(c.file, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        // Cleared so that the reason left by DecodePicture cannot satisfy the check on
        // ReadPictureFile.
        why.clear();
        EXPECT_FALSE(ReadPictureFile(c.file, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(PictureTest, APictureBecomesASpriteInWorldUnits) {
    Assets assets;
    std::string why;
    auto picture = DecodePicture(MakePng(100, 50), why);
    ASSERT_TRUE(picture);
    // Must be set before the picture is moved into the assets. At 50 pixels per unit, 100 x 50
    // pixels become 2 x 1 units.
    picture->pixelsPerUnit = 50;
    assets.AddPicture("News/Picture/x", std::move(*picture));
    const SpriteDescriptor* sprite = assets.GetSprite("News/Picture/x");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->size.x, 2.0f);
    EXPECT_FLOAT_EQ(sprite->size.y, 1.0f);
    // The sprite refers to its picture by the asset name with a "picture:" prefix, while
    // GetPicture takes the bare name.
    EXPECT_EQ(sprite->image, "picture:News/Picture/x");
    EXPECT_EQ(assets.GetPicture("News/Picture/x")->width, 100);
}

}  // namespace
}  // namespace eng
