#pragma once
// The sample level of content/levels, read for the level tests.
#include <fstream>
#include <sstream>
#include <string>

namespace gg::testing {

inline std::string ReadSourceFile(const std::string& relative) {
    std::ifstream in(std::string(GG_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string SampleLevelText() {
    return ReadSourceFile("content/levels/sample-level.json");
}

}  // namespace gg::testing
