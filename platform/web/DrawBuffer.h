#pragma once
// One frame's draw list as a binary buffer in the module's memory, which the page's
// renderer reads where it lies (typed-array views on the module's heap): no text
// is written or parsed per frame. page/drawbuffer.js is the reader; both sides
// follow this layout, and a change of it changes kVersion.
//
// Every field is a 4-byte little-endian word: u32 (unsigned) or f32 (float).
// Positions are page pixels, origin top left, y down (as in the JSON draw list of
// DrawListExport.h, which stays for tools).
//
// Header, kHeaderWords words from the buffer's start:
//   0  u32  kMagic ("GGDB")            1  u32  kVersion
//   2  u32  frame number               3  f32  screen width    4  f32  screen height
//   5  u32  world item count           6  u32  interface item count
//   7  u32  words per item (kItemWords)
//   8  u32  string count               9  u32  byte address of the string table
//  10  u32  string generation (see Strings)
//  11  u32  1 when a text field has the focus, else 0
//  12  u32  focus: name string         13  u32  focus: text string
//  14..17 f32 focus: x, y, w, h
// Items follow the header: the world items (drawing order: flat ones from the
// lowest up, then standing ones far to near), then the interface items (back to
// front); each kItemWords words:
//   0  u32  kind: 0 world flat, 1 world standing, 2 interface image, 3 interface text
//   1  u32  string: sprite or model descriptor (images, world), the words (texts)
//   2  u32  string: the first material (world items; else 0)
//   3  u32  string: the object's name (0 when written without names)
//   4..7 f32 colour r, g, b, a (0..1)
//   8  f32  world: depth through the camera; image: fill amount; text: font size
//   9  u32  image: fill method; text: alignment (TextAnchor 0..8); world: 0
//  10..17 f32
//        world flat: the footprint's four projected corners x0, y0 .. x3, y3
//        world standing: centre x, centre y, width, height of the upright box
//        interface: x, y, w, h of the rect
//
// Strings: items name their strings by number. The string table is an array of
// (u32 byte address, u32 byte length) pairs of UTF-8 text, one per string number;
// number 0 is the empty string. Numbers only grow within one generation, so the
// page decodes each string once and keeps it; when the table has grown past
// kMaxStrings it starts again with a new generation, and the page forgets what it
// kept. The buffer and the table may move between frames: read their addresses
// from gg_draw_buffer's answer and the header every frame.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {
class Engine;
struct DrawItem;
}  // namespace eng

namespace gg::web {

class DrawBuffer {
public:
    static constexpr std::uint32_t kMagic = 0x42444747;  // "GGDB" read as little-endian bytes
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::size_t kHeaderWords = 18;
    static constexpr std::size_t kItemWords = 18;
    static constexpr std::size_t kMaxStrings = 8192;

    enum Kind : std::uint32_t { WorldFlat = 0, WorldStanding = 1, Image = 2, Text = 3 };

    // Writes the engine's current draw list; withNames: items carry their object's name.
    void Write(eng::Engine& engine, bool withNames);

    const std::uint32_t* data() const { return words_.data(); }
    std::size_t wordCount() const { return words_.size(); }
    // The text of a string number (tests and tools).
    const std::string& String(std::uint32_t id) const { return strings_.at(id); }
    std::size_t stringCount() const { return strings_.size(); }
    std::uint32_t generation() const { return generation_; }

private:
    std::uint32_t Intern(std::string_view s);
    void PutFloat(std::size_t at, float v);

    std::vector<std::uint32_t> words_;
    std::deque<std::string> strings_;  // never moves its texts: the table points at them
    // text -> number, keyed by the texts in strings_ (found without making a string);
    // not iterated
    std::unordered_map<std::string_view, std::uint32_t> ids_;
    std::vector<std::uint32_t> table_;              // (address, length) per string
    std::vector<const eng::DrawItem*> world_, ui_;  // this frame's order, reused
    std::uint32_t generation_ = 1;
};

}  // namespace gg::web
