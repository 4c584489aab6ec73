// Randomly damaged level documents: the reader must answer every one with
// either records or an error, never crash, and whatever it accepts must write
// and read back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Random.h"
#include "model/level/LevelDocument.h"
#include "tests/model/level/LevelTestFiles.h"

namespace gg {
namespace {

const std::vector<std::string> kTokens = {
    "{",          "}",       "[",       "]",          "\"",
    ",",          ":",       "\\",      "null",       "true",
    "false",      "0",       "-1",      "2.5",        "1e309",
    "-0",         "\"\"",    "[]",      "{}",         "\xff",
    "\xc3",       "\\u0000", "\\ud800", "2147483648", "9999999999999999999999",
    "\"Boss\"",   "\t",      "\n",      "/*",         "1E+39",
    "-2147483649"};

// Each entry is a complete JSON value, so swapping one in can leave the document well formed and
// carry the test past the parser to the type and range checks.
const std::vector<std::string> kValues = {
    "null",       "true", "false",  "0",      "-7",    "3.5",     "1e39",
    "\"text\"",   "\"\"", "[]",     "{}",     "[1,2]", "[\"a\"]", "{\"second\":1}",
    "2147483648", "-0.0", "[null]", "[[[]]]", "1e-50"};

// Applies a few random edits to a text. The random stream runs on from one call to the next, so a
// damaged text depends on the calls before it; that is why failures print the text itself.
class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : random_(seed) {}

    std::string Mutate(std::string text) {
        // The upper bound of Pick is taken as excluded, which gives one to four edits. The loop
        // ends early on an empty text because Position needs at least one byte to choose from.
        const int count = Pick(1, 5);
        for (int i = 0; i < count && !text.empty(); ++i) {
            switch (Pick(0, 7)) {
                case 0: {  // flip one bit
                    const std::size_t at = Position(text);
                    text[at] = static_cast<char>(text[at] ^ (1 << Pick(0, 8)));
                    break;
                }
                case 1:  // cut the end off
                    text.resize(Position(text));
                    break;
                case 2:  // insert a token
                    text.insert(Position(text), kTokens[Index(kTokens.size())]);
                    break;
                case 3: {  // delete a run of bytes
                    const std::size_t at = Position(text);
                    text.erase(at, static_cast<std::size_t>(Pick(1, 64)));
                    break;
                }
                case 4: {  // replace a value by one of another type
                    std::size_t at = text.find(": ", Position(text));
                    // When no ": " follows the chosen position, the search starts again from the
                    // beginning. Compact text may contain none at all, and the edit is then
                    // skipped.
                    if (at == std::string::npos) at = text.find(": ");
                    if (at == std::string::npos) break;
                    at += 2;
                    std::size_t end = at;
                    // If ": " ends the text, at equals size() and text[at] reads as the null
                    // character, so the replacement is simply appended.
                    if (text[at] == '"') {
                        end = text.find('"', at + 1);
                        end = end == std::string::npos ? text.size() : end + 1;
                    } else {
                        // For a nested value this stops at the first separator inside it, so [1,2]
                        // loses just "[1" and the leftover brackets usually spoil the syntax.
                        while (end < text.size() && text[end] != ',' && text[end] != '\n' &&
                               text[end] != '}' && text[end] != ']')
                            ++end;
                    }
                    text.replace(at, end - at, kValues[Index(kValues.size())]);
                    break;
                }
                case 5: {  // copy a run elsewhere
                    const std::size_t from = Position(text);
                    const std::string run =
                        text.substr(from, static_cast<std::size_t>(Pick(1, 200)));
                    text.insert(Position(text), run);
                    break;
                }
                default: {  // random bytes
                    std::string bytes;
                    for (int n = Pick(1, 8); n > 0; --n) bytes += static_cast<char>(Pick(0, 256));
                    text.insert(Position(text), bytes);
                    break;
                }
            }
        }
        return text;
    }

private:
    int Pick(int a, int b) { return random_.Range(a, b); }
    // Valid as an index only while n is above zero and Range leaves out its upper bound.
    std::size_t Index(std::size_t n) {
        return static_cast<std::size_t>(Pick(0, static_cast<int>(n)));
    }
    std::size_t Position(const std::string& text) { return Index(text.size()); }

    eng::Random random_;
};

TEST(LevelDocumentMutationTest, DamagedDocumentsGiveRecordsOrAnError) {
    // The seeds are the sample file, the same level as WriteLevelDocument lays it out, and a
    // sparse document. The sparse one has a single piece, so undamaged it is refused as Playable
    // but reads as RecordsOnly.
    const std::vector<std::string> seeds = {
        testing::SampleLevelText(),
        WriteLevelDocument(*ParseLevelDocument(testing::SampleLevelText()).level),
        R"({"checkPointRoot": {"checkPoint": [{"second": 2, "row3": "Enemy001"}]},
            "chessDataRoot": [{"level": 1, "hpMax": [100], "attackMax": [10]}],
            "skillData": {"sp": 1.5}, "formationData": {"secondary": [{"chessIndex": 7}]}})",
    };
    ASSERT_FALSE(seeds[0].empty());

    int accepted = 0;
    int rejected = 0;
    Mutator mutator(20260101);
    for (int round = 0; round < 3000; ++round) {
        const std::string text =
            mutator.Mutate(seeds[static_cast<std::size_t>(round) % seeds.size()]);
        // Each text is read under both rules, so 3000 rounds give 6000 outcomes to count.
        for (LevelValidation validation :
             {LevelValidation::Playable, LevelValidation::RecordsOnly}) {
            LevelParseResult result;
            ASSERT_NO_THROW(result = ParseLevelDocument(text, validation)) << text;
            // Exactly one of level and error may be set.
            ASSERT_EQ(result.level.has_value(), result.error.empty()) << result.error;
            if (!result.level) {
                ++rejected;
                continue;
            }
            ++accepted;
            if (validation == LevelValidation::Playable) {
                ASSERT_EQ(ValidateLevel(*result.level), "");
            }
            // The second read uses RecordsOnly because the first may have accepted a level that is
            // not playable.
            const LevelParseResult again =
                ParseLevelDocument(WriteLevelDocument(*result.level), LevelValidation::RecordsOnly);
            ASSERT_TRUE(again.level.has_value()) << again.error;
            ASSERT_TRUE(*again.level == *result.level) << text;
        }
    }
    // Both outcomes must have been exercised for the test to mean anything.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(rejected, 100);
}

}  // namespace
}  // namespace gg
