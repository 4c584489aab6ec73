#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

// A missing part is named once as a warning (frame loops ask every frame),
// never as a line of the game's log; a present part says nothing.
TEST(LogTest, AMissingPartIsWarnedOnceWithItsName) {
    Debug::Clear();
    Debug::ClearWarnings();
    const int present = 1;
    EXPECT_FALSE(Debug::Missing(&present, "BattleManager", "template dizzy"));
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(Debug::Missing(nullptr, "BattleManager", "template dizzy"));
    }
    EXPECT_TRUE(Debug::Missing(nullptr, "BattleManager", "template chessBasic"));
    EXPECT_EQ(Debug::Warnings(),
              (std::vector<std::string>{"BattleManager: no template dizzy",
                                        "BattleManager: no template chessBasic"}));
    EXPECT_TRUE(Debug::Lines().empty());
    // After the warnings are cleared (a new test, a new scene) it is named again.
    Debug::ClearWarnings();
    EXPECT_TRUE(Debug::Missing(nullptr, "BattleManager", "template dizzy"));
    EXPECT_EQ(Debug::Warnings().size(), 1u);
}

}  // namespace
}  // namespace eng
