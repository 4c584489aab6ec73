/*
 * Turns the engine's current draw list into one flat array of words, with texts replaced by
 * numbers into a string table that is kept from frame to frame. Write rebuilds the words on each
 * call and takes the order and the projection from the DrawListExport helpers, so the binary and
 * JSON outputs agree. Intern adds texts while items are being written, so the header's string
 * count and table address can only be filled in at the end. The table and the map both point into
 * the stored strings, so the three are cleared together.
 */
#include "platform/web/DrawBuffer.h"

#include <cstdint>
#include <cstring>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "platform/web/DrawListExport.h"

namespace gg::web {

namespace {
std::uint32_t Address(const void* p) {
    // The page reads the module's 32-bit addresses; a native build (tests) keeps the low bits.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}
}  // namespace

// The map key must view the stored copy, not s, because the caller's text may be gone by the next
// frame. When only the empty string is stored, the first new text becomes number 1 and its address
// and length go to table_[2] and table_[3].
std::uint32_t DrawBuffer::Intern(std::string_view s) {
    if (s.empty()) return 0;
    auto it = ids_.find(s);
    if (it != ids_.end()) return it->second;
    const auto id = static_cast<std::uint32_t>(strings_.size());
    strings_.emplace_back(s);
    ids_.emplace(strings_.back(), id);
    table_.push_back(Address(strings_.back().data()));
    table_.push_back(static_cast<std::uint32_t>(strings_.back().size()));
    return id;
}

// Copies the bit pattern rather than the value: 1.0f is stored as 0x3F800000. The index is not
// checked, so words_ must already have its final size.
void DrawBuffer::PutFloat(std::size_t at, float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    words_[at] = bits;
}

void DrawBuffer::Write(eng::Engine& engine, bool withNames) {
    // The limit is tested only before a frame is written, so numbers already used in that frame
    // stay valid; one frame may therefore run past it. The very first call also comes through
    // here, but leaves the generation at 1.
    if (strings_.empty() || strings_.size() >= kMaxStrings) {
        if (!strings_.empty()) ++generation_;
        strings_.clear();
        ids_.clear();
        table_.clear();
        // Intern answers 0 for empty text without a lookup, so this entry has to be in place
        // first.
        strings_.emplace_back();
        table_.push_back(Address(strings_.back().data()));
        table_.push_back(0);
    }
    const eng::DrawList& list = engine.drawList();
    const float screenH = static_cast<float>(engine.screen().height());
    std::vector<const eng::DrawItem*>& world = world_;
    std::vector<const eng::DrawItem*>& ui = ui_;
    OrderDrawItems(list, world, ui);
    eng::Camera* cam = eng::Camera::main();
    // Without a camera the world items are dropped here, before the sizes are taken, which also
    // keeps the loop below from using a null cam.
    if (!cam) world.clear();

    // Zeroing everything gives a defined value to words that are not set later, such as the focus
    // words or the last four of a standing item. Two world and three interface items take 18 + 5 *
    // 18 = 108 words.
    words_.assign(kHeaderWords + (world.size() + ui.size()) * kItemWords, 0);
    words_[0] = kMagic;
    words_[1] = kVersion;
    words_[2] = static_cast<std::uint32_t>(list.frame() < 0 ? 0 : list.frame());
    PutFloat(3, static_cast<float>(engine.screen().width()));
    PutFloat(4, screenH);
    words_[5] = static_cast<std::uint32_t>(world.size());
    words_[6] = static_cast<std::uint32_t>(ui.size());
    words_[7] = static_cast<std::uint32_t>(kItemWords);

    std::size_t at = kHeaderWords;
    auto common = [&](std::uint32_t kind, std::string_view text, std::string_view material,
                      const eng::DrawItem& item) {
        words_[at] = kind;
        words_[at + 1] = Intern(text);
        words_[at + 2] = Intern(material);
        words_[at + 3] = withNames ? Intern(item.objectName) : 0;
        PutFloat(at + 4, item.color.r);
        PutFloat(at + 5, item.color.g);
        PutFloat(at + 6, item.color.b);
        PutFloat(at + 7, item.color.a);
    };
    float p[8];
    for (const eng::DrawItem* item : world) {
        const bool flat = IsFlat(item->size);
        common(flat ? WorldFlat : WorldStanding, item->descriptor,
               item->materials.empty() ? std::string_view() : item->materials.front(), *item);
        PutFloat(at + 8, cam->WorldToScreenPoint(item->position).z);
        if (flat) {
            ProjectFlat(*item, *cam, screenH, p);
            for (int i = 0; i < 8; ++i) PutFloat(at + 10 + static_cast<std::size_t>(i), p[i]);
        } else {
            ProjectStanding(*item, *cam, screenH, p);
            for (int i = 0; i < 4; ++i) PutFloat(at + 10 + static_cast<std::size_t>(i), p[i]);
        }
        at += kItemWords;
    }
    for (const eng::DrawItem* item : ui) {
        const bool text = item->kind == eng::DrawItem::Kind::UIText;
        common(text ? Text : Image, text ? item->text : item->descriptor, {}, *item);
        PutFloat(at + 8, text ? item->fontSize : item->fillAmount);
        words_[at + 9] = static_cast<std::uint32_t>(text ? item->alignment : item->fillMethod);
        PutFloat(at + 10, item->screenPosition.x);
        // The rect's y is its lower edge measured upwards, while the page wants the upper edge
        // measured downwards: on a screen 600 high, y 100 with height 50 gives 450.
        PutFloat(at + 11, screenH - item->screenPosition.y - item->screenSize.y);
        PutFloat(at + 12, item->screenSize.x);
        PutFloat(at + 13, item->screenSize.y);
        at += kItemWords;
    }

    // The focused text field, for the page's input element over it.
    eng::GameObject* sel = engine.eventSystem().currentSelected();
    eng::InputField* field = sel ? sel->GetComponent<eng::InputField>() : nullptr;
    eng::RectTransform* rt = sel ? sel->rectTransform() : nullptr;
    if (field && rt && field->isFocused() && sel->activeInHierarchy()) {
        const eng::Rect r = rt->screenRect();
        words_[11] = 1;
        words_[12] = Intern(sel->name());
        words_[13] = Intern(field->text());
        PutFloat(14, r.x);
        PutFloat(15, screenH - r.y - r.height);
        PutFloat(16, r.width);
        PutFloat(17, r.height);
    }
    // Last: the strings this frame added are in the table.
    words_[8] = static_cast<std::uint32_t>(strings_.size());
    // Adding a string can move the table's storage, so the address is taken after the last Intern.
    words_[9] = Address(table_.data());
    words_[10] = generation_;
}

}  // namespace gg::web
