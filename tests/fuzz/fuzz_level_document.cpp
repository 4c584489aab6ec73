// Any text given to the level reader gives records or an error; records it
// accepts write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/level/LevelDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (gg::LevelValidation validation :
         {gg::LevelValidation::Playable, gg::LevelValidation::RecordsOnly}) {
        const gg::LevelParseResult result = gg::ParseLevelDocument(text, validation);
        if (result.level.has_value() == !result.error.empty()) std::abort();
        if (!result.level) continue;
        if (validation == gg::LevelValidation::Playable &&
            !gg::ValidateLevel(*result.level).empty()) {
            std::abort();
        }
        const gg::LevelParseResult again = gg::ParseLevelDocument(
            gg::WriteLevelDocument(*result.level), gg::LevelValidation::RecordsOnly);
        if (!again.level || !(*again.level == *result.level)) std::abort();
    }
    return 0;
}
