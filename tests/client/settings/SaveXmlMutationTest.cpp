// Randomly damaged settings texts: the reader answers each with a record or an
// error, the store never crashes, always ends with a readable "save" and keeps
// every unreadable text aside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/settings/Helper.h"
#include "client/settings/SaveManager.h"
#include "engine/Random.h"
#include "tests/client/settings/SaveStoreFixture.h"

namespace gg {
namespace {

// Fragments chosen to upset a reader: unbalanced markup, character references that are empty or
// out of range, a byte that no UTF-8 text contains, and values at the edge of what a field takes,
// such as 1e39, which is beyond the largest float (about 3.4e38).
const std::vector<std::string> kTokens = {"<",
                                          ">",
                                          "/>",
                                          "</",
                                          "&",
                                          "&amp;",
                                          "&#x0;",
                                          "&#xFFFFFF;",
                                          "&#;",
                                          "&#x;",
                                          "<![CDATA[",
                                          "]]>",
                                          "<!--",
                                          "-->",
                                          "<?",
                                          "?>",
                                          "\"",
                                          "'",
                                          "=",
                                          "\xff",
                                          "\xef\xbb\xbf",
                                          "<a>",
                                          "</a>",
                                          "<SaveState>",
                                          "</SaveState>",
                                          "true",
                                          "-1",
                                          "1e39",
                                          "INF",
                                          "NaN",
                                          "<!DOCTYPE x [",
                                          "\r\n"};

// Works on its own copy of the text and makes one to four edits in a row, each on the result of
// the one before. Upper bounds given to pick are exclusive: the token lookups pass kTokens.size()
// itself and would otherwise run past the end.
std::string Mutate(eng::Random& random, std::string text) {
    const auto pick = [&](int a, int b) { return random.Range(a, b); };
    // Yields 0 up to and including text.size(), so an insertion may also append. The lambda
    // captures text by reference and therefore follows its current length as edits shrink or grow
    // it.
    const auto position = [&] {
        return static_cast<std::size_t>(pick(0, static_cast<int>(text.size()) + 1));
    };
    for (int n = pick(1, 5); n > 0; --n) {
        switch (pick(0, 6)) {
            case 0:
                if (!text.empty()) {
                    // position() may return the size itself, which the modulo wraps to 0; the
                    // emptiness check above keeps the modulo from dividing by zero. One of the
                    // eight bits of that byte is then flipped.
                    const std::size_t at = position() % text.size();
                    text[at] = static_cast<char>(text[at] ^ (1 << pick(0, 8)));
                }
                break;
            case 1:
                // The new length is at most the old one, so this cuts the tail off and does not
                // pad.
                text.resize(position());
                break;
            case 2:
                text.insert(
                    position(),
                    kTokens[static_cast<std::size_t>(pick(0, static_cast<int>(kTokens.size())))]);
                break;
            case 3: {
                const std::size_t at = position();
                if (at < text.size()) text.erase(at, static_cast<std::size_t>(pick(1, 40)));
                break;
            }
            case 4: {  // replace an element's text
                // In "<a>x</a>" searched from 0, open is 2 and close is 4, so the one character
                // between them is replaced. Between adjacent tags the length is 0 and the token is
                // simply inserted.
                const std::size_t open = text.find('>', position());
                if (open == std::string::npos) break;
                const std::size_t close = text.find('<', open);
                if (close == std::string::npos) break;
                text.replace(
                    open + 1, close - open - 1,
                    kTokens[static_cast<std::size_t>(pick(0, static_cast<int>(kTokens.size())))]);
                break;
            }
            default: {
                // Copies up to 79 characters and puts them in at a second, independent position,
                // which can double an element or leave half a tag in the middle of another.
                // Starting at the very end gives an empty run and no change.
                const std::size_t from = position();
                const std::string run =
                    from < text.size() ? text.substr(from, static_cast<std::size_t>(pick(1, 80)))
                                       : "";
                text.insert(position(), run);
                break;
            }
        }
    }
    return text;
}

// Three undamaged starting points: the default record as the writer produces it, a hand-written
// record with most fields filled, and that same record with CRLF line ends.
std::vector<std::string> Seeds() {
    const std::string filled =
        "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
        "<SaveState xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "  <isConfrimLaw>true</isConfrimLaw>\n"
        "  <loginWithFacebook>false</loginWithFacebook>\n"
        "  <loginWithGoogle>false</loginWithGoogle>\n"
        "  <loginWithApple>true</loginWithApple>\n"
        "  <loginWithVisitor>false</loginWithVisitor>\n"
        "  <facebookCode />\n"
        "  <appleUserId>001234.a&amp;b</appleUserId>\n"
        "  <appleCode>token</appleCode>\n"
        "  <language>EN</language>\n"
        "  <graphic />\n"
        "  <guid>5f1c2a9e</guid>\n"
        "  <qualityIndex>0</qualityIndex>\n"
        "  <soundsValue>0.35</soundsValue>\n"
        "  <musicValue>1</musicValue>\n"
        "</SaveState>";
    std::string crlf;
    for (char c : filled) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return {Helper::Serialize(SaveState{}), filled, crlf};
}

TEST(SaveXmlMutationTest, DamagedTextsGiveARecordOrAnError) {
    const std::vector<std::string> seeds = Seeds();
    // The constant seed brings the same texts in the same order on a later run, so a failing round
    // can be reproduced.
    eng::Random random(424242);
    int accepted = 0;
    int rejected = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string text =
            Mutate(random, seeds[static_cast<std::size_t>(round) % seeds.size()]);
        std::string error;
        // Declared outside the macro, because ASSERT_NO_THROW runs its statement in a block of its
        // own.
        std::optional<SaveState> read;
        ASSERT_NO_THROW(read = Helper::DeSerialize<SaveState>(text, &error));
        if (!read) {
            ASSERT_FALSE(error.empty());
            ++rejected;
            continue;
        }
        ++accepted;
        // An accepted text may differ from what the writer would produce, so the input is no
        // yardstick. Instead the record is written, read and written again, and the two written
        // texts must agree. Comparing texts also copes with NaN, which does not equal itself.
        const std::string written = Helper::Serialize(*read);
        const std::optional<SaveState> again = Helper::DeSerialize<SaveState>(written, &error);
        ASSERT_TRUE(again.has_value()) << error << "\n" << written;
        ASSERT_EQ(Helper::Serialize(*again), written);
    }
    // Both counts must be substantial, or the loop would pass while exercising just one of its two
    // branches.
    EXPECT_GT(accepted, 1000);
    EXPECT_GT(rejected, 1000);
}

using SaveStoreMutationTest = testing::SaveStoreTest;

TEST_F(SaveStoreMutationTest, TheStoreSurvivesDamagedTexts) {
    const std::vector<std::string> seeds = Seeds();
    eng::Random random(777);
    for (int round = 0; round < 3000; ++round) {
        // Empties the store, so that a "save" or "save.unreadable" left by the previous round
        // cannot satisfy the checks below.
        storage.inner = eng::MemoryKeyValueStore();
        const std::string text =
            Mutate(random, seeds[static_cast<std::size_t>(round) % seeds.size()]);
        storage.SetString("save", text);
        // Judged before Awake runs, since the manager may replace the stored text.
        const bool readable = Helper::DeSerialize<SaveState>(text).has_value();
        SaveManager manager;
        ASSERT_NO_THROW(manager.Awake());
        // Afterwards the stored text always reads, and an unreadable one was kept.
        const std::optional<SaveState> stored = Helper::DeSerialize<SaveState>(Stored());
        ASSERT_TRUE(stored.has_value()) << text;
        // An unreadable text must have been set aside under its own key, with "save" now holding
        // the defaults. For a readable one the check above suffices: what is stored still reads.
        if (!readable) {
            ASSERT_TRUE(storage.HasKey("save.unreadable")) << text;
            ASSERT_EQ(*stored, SaveState{});
        }
    }
}

}  // namespace
}  // namespace gg
