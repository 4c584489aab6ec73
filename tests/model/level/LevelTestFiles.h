#pragma once
// The sample level of content/levels, read for the level tests.
#include <string>

#include "engine/FileText.h"

namespace gg::testing {

inline std::string ReadSourceFile(const std::string& relative) {
    return eng::ReadFileText(std::string(GG_SOURCE_DIR) + "/" + relative).value_or("");
}

inline std::string SampleLevelText() {
    return ReadSourceFile("content/levels/sample-level.json");
}

}  // namespace gg::testing
