#include "model/JsonText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace gg {
namespace {

// The game's readers must give what nlohmann's own json::parse gives: the same
// value (keys in the text's order for ordered_json), the same refusals, the same
// error texts (a number too large for a double is refused like a syntax error).
const char* const kTexts[] = {
    R"({"b":1,"a":[true,null,2.5,-0,1e300],"c":{"z":"x","y":"\u00e9"}})",
    "[1e400]",
    R"([1, 2, 3])",
    R"("text")",
    "  42  ",
    "",
    "   ",
    R"({"a":1,})",
    R"({"a":1} trailing)",
    R"([1, 2)",
    R"({"a" 1})",
    "nul",
    "\"control \x01 char\"",
    R"({"same":1,"same":2})",
    "[[[[[[[[[[]]]]]]]]]]",
};

template <typename JsonType>
void ExpectSameAsLibrary(const char* flavour) {
    for (const char* text : kTexts) {
        SCOPED_TRACE(std::string(flavour) + ": " + text);
        const JsonType quiet = ParseJsonAs<JsonType>(text, false);
        const JsonType expected = JsonType::parse(std::string_view(text), nullptr, false);
        EXPECT_EQ(quiet.is_discarded(), expected.is_discarded());
        if (!expected.is_discarded()) {
            EXPECT_EQ(quiet.dump(), expected.dump());
        }

        std::string thrown, expectedThrown;
        try {
            thrown = ParseJsonAs<JsonType>(text, true).dump();
            thrown.clear();
        } catch (const nlohmann::json::exception& e) {
            thrown = e.what();
        }
        try {
            expectedThrown = JsonType::parse(std::string_view(text)).dump();
            expectedThrown.clear();
        } catch (const nlohmann::json::exception& e) {
            expectedThrown = e.what();
        }
        EXPECT_EQ(thrown, expectedThrown);
        EXPECT_EQ(thrown.empty(), !expected.is_discarded());
    }
}

TEST(JsonTextTest, DocumentsAndRefusalsAreTheLibrarysOwn) {
    ExpectSameAsLibrary<nlohmann::json>("json");
    ExpectSameAsLibrary<nlohmann::ordered_json>("ordered_json");
}

TEST(JsonTextTest, OrderedDocumentsKeepTheTextsKeyOrder) {
    const auto doc = ParseOrderedJson(R"({"w":1,"h":2,"a":3})");
    EXPECT_EQ(doc.dump(), R"({"w":1,"h":2,"a":3})");
    EXPECT_TRUE(ParseOrderedJsonOrDiscarded("{").is_discarded());
    EXPECT_EQ(ParseJson(R"({"w":1,"h":2})").dump(), R"({"h":2,"w":1})");
    EXPECT_TRUE(ParseJsonOrDiscarded("[1,]").is_discarded());
}

}  // namespace
}  // namespace gg
