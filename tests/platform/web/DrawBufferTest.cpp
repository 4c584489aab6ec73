// The binary draw list the page reads in place: the same items, order and numbers
// as the JSON list tools read, strings kept by number across frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Text.h"
#include "platform/web/DrawBuffer.h"
#include "platform/web/DrawListExport.h"

namespace {

using gg::web::DrawBuffer;

// Four things to draw make up the scene, and the tests address them by position: the world items
// come first (0 the board, 1 the piece), then the UI items (2 the bar, 3 the text). Adding an
// object here shifts those numbers in every test below. The constructor has already stepped the
// engine once, so a test can write the buffer straight away.
class Buffer : public ::testing::Test {
protected:
    Buffer() {
        eng::GameObject* cam = e.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 8, -8});
        cam->transform().SetRotation(eng::Quaternion::Euler(45, 0, 0));
        cam->AddComponent<eng::Camera>();
        eng::GameObject* board = e.CreateGameObject("Board");
        board->transform().SetLocalScale({6, 0.1f, 10});
        board->AddComponent<eng::Renderer>("Board/Sprite");
        eng::GameObject* piece = e.CreateGameObject("Piece");
        piece->transform().SetPosition({1, 0, 2});
        piece->AddComponent<eng::Renderer>("Chess/Horse")->materials = {"Material/Fire"};
        canvas = e.CreateUIObject("BattleUI");
        canvas->AddComponent<eng::Canvas>();
        eng::GameObject* bar = e.CreateUIObject("HpBar", &canvas->transform());
        bar->rectTransform()->sizeDelta = {100, 10};
        auto* img = bar->AddComponent<eng::Image>();
        img->sprite = "UI/Bar";
        img->type = eng::Image::Type::Filled;
        // A quarter is exact in binary, so the buffer can be compared with it without a tolerance.
        img->SetFillAmount(0.25f);
        eng::GameObject* t = e.CreateUIObject("TimeText", &canvas->transform());
        time = t->AddComponent<eng::Text>("1 : 01");
        e.Step();
    }
    // The buffer is an array of 32-bit words, some holding float bits. Copying the bytes reads
    // them without breaking the aliasing rules. The index is not checked, so a test must know that
    // the word exists.
    float F(std::size_t word) const {
        float v = 0;
        std::memcpy(&v, &b.data()[word], sizeof v);
        return v;
    }
    std::uint32_t U(std::size_t word) const { return b.data()[word]; }
    // Items have a fixed size and follow the header directly: item 2 starts at kHeaderWords + 2 *
    // kItemWords.
    std::size_t Item(std::size_t i) const {
        return DrawBuffer::kHeaderWords + i * DrawBuffer::kItemWords;
    }

    eng::Engine e;
    eng::GameObject* canvas = nullptr;
    eng::Text* time = nullptr;
    DrawBuffer b;
};

TEST_F(Buffer, HoldsTheItemsOfTheJsonListInItsOrder) {
    // Both writers are asked for names (true) and no step runs between them, so they describe the
    // same frame.
    b.Write(e, true);
    std::string text;
    gg::web::WriteDrawList(e, text, true);
    const auto json = nlohmann::json::parse(text);
    ASSERT_EQ(U(0), DrawBuffer::kMagic);
    EXPECT_EQ(U(1), DrawBuffer::kVersion);
    EXPECT_EQ(U(2), json["frame"].get<std::uint32_t>());
    EXPECT_FLOAT_EQ(F(3), json["w"].get<float>());
    EXPECT_FLOAT_EQ(F(4), json["h"].get<float>());
    // These counts are asserted because the loop and the item positions below depend on them.
    ASSERT_EQ(U(5), json["world"].size());
    ASSERT_EQ(U(6), json["ui"].size());
    ASSERT_EQ(U(5), 2u);
    ASSERT_EQ(U(6), 2u);
    // Four items and the header account for all the words: the strings themselves are not in this
    // array.
    EXPECT_EQ(b.wordCount(), DrawBuffer::kHeaderWords + 4 * DrawBuffer::kItemWords);
    EXPECT_EQ(U(11), 0u) << "no field has the focus";

    // The JSON numbers are rounded to tenths of a pixel.
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& w = json["world"][i];
        const std::size_t at = Item(i);
        SCOPED_TRACE(w.dump());
        // Words 1 to 3 hold string numbers, which the buffer's table turns back into the text that
        // JSON carries directly.
        EXPECT_EQ(b.String(U(at + 1)), w["d"].get<std::string>());
        EXPECT_EQ(b.String(U(at + 2)), w["m"].get<std::string>());
        EXPECT_EQ(b.String(U(at + 3)), w["n"].get<std::string>());
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(F(at + 4 + k), w["c"][k].get<float>(), 1e-3);
        EXPECT_NEAR(F(at + 8), w["z"].get<float>(), 1e-3);
        // The kind decides how the words from 10 on are read: eight numbers for a flat item, four
        // for a standing one. Rounding to a tenth moves a value by at most 0.05, as when 12.34
        // becomes 12.3, and the extra 0.001 in the tolerance allows for float error.
        if (w["flat"].get<bool>()) {
            EXPECT_EQ(U(at), DrawBuffer::WorldFlat);
            for (std::size_t k = 0; k < 8; ++k)
                EXPECT_NEAR(F(at + 10 + k), w["p"][k].get<float>(), 0.051);
        } else {
            EXPECT_EQ(U(at), DrawBuffer::WorldStanding);
            EXPECT_NEAR(F(at + 10), w["cx"].get<float>(), 0.051);
            EXPECT_NEAR(F(at + 11), w["cy"].get<float>(), 0.051);
            EXPECT_NEAR(F(at + 12), w["sw"].get<float>(), 0.051);
            EXPECT_NEAR(F(at + 13), w["sh"].get<float>(), 0.051);
        }
    }
    EXPECT_EQ(U(Item(0)), DrawBuffer::WorldFlat) << "the board lies under the piece";
    EXPECT_EQ(b.String(U(Item(1) + 2)), "Material/Fire");

    // UI items continue the same run after the two world items, so the first of them is number 2.
    const std::size_t bar = Item(2), words = Item(3);
    EXPECT_EQ(U(bar), DrawBuffer::Image);
    EXPECT_EQ(b.String(U(bar + 1)), "UI/Bar");
    EXPECT_FLOAT_EQ(F(bar + 8), 0.25f);
    EXPECT_EQ(U(bar + 9), json["ui"][0]["fm"].get<std::uint32_t>());
    for (std::size_t k = 0; k < 4; ++k) {
        const char* key[] = {"x", "y", "w", "h"};
        EXPECT_NEAR(F(bar + 10 + k), json["ui"][0][key[k]].get<float>(), 0.051);
    }
    EXPECT_EQ(U(words), DrawBuffer::Text);
    EXPECT_EQ(b.String(U(words + 1)), "1 : 01");
    EXPECT_EQ(b.String(U(words + 3)), "TimeText");
}

TEST_F(Buffer, KeepsStringNumbersAcrossFramesAndLeavesNamesOutWhenAsked) {
    b.Write(e, false);
    const std::size_t known = b.stringCount();
    EXPECT_EQ(U(8), known);
    // Number 0 stands for the empty string, so an item without a name needs no entry of its own.
    EXPECT_EQ(U(Item(2) + 3), 0u) << "no names";
    EXPECT_EQ(b.String(0), "");
    const std::uint32_t words = U(Item(3) + 1);

    e.Step();
    b.Write(e, false);
    EXPECT_EQ(b.stringCount(), known) << "nothing new to decode";
    EXPECT_EQ(U(Item(3) + 1), words);

    time->text = "1 : 00";
    e.Step();
    b.Write(e, false);
    // Only the changed text is new. The old "1 : 01" keeps its entry although nothing draws it
    // now, hence one more and not the same count.
    EXPECT_EQ(b.stringCount(), known + 1);
    EXPECT_EQ(b.String(U(Item(3) + 1)), "1 : 00");
    // The generation is still 1, so numbers handed out in earlier frames stay valid.
    EXPECT_EQ(U(10), 1u);
}

TEST_F(Buffer, StartsANewGenerationWhenTheStringsPileUp) {
    std::uint32_t generation = 0;
    // Each round brings one text never seen before, so the table must pass its limit within the
    // loop. If it never restarts, generation stays 0 and the assertion after the loop fails.
    for (std::size_t k = 0; k < DrawBuffer::kMaxStrings + 2; ++k) {
        time->text = "t" + std::to_string(k);
        e.Step();
        b.Write(e, false);
        if (U(10) != 1u) {
            generation = U(10);
            break;
        }
    }
    ASSERT_EQ(generation, 2u);
    EXPECT_LT(b.stringCount(), 8u) << "the table started again";
    // The frame that causes the restart must itself use numbers of the new table.
    EXPECT_EQ(b.String(U(Item(3) + 1)), time->text);
}

}  // namespace
