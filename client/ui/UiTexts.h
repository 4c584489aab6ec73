#pragma once
// The player-facing texts of the menu screens, in Traditional Chinese and
// English, read from content/ui/texts.json:
//   { "texts": { "<key>": { "TW": "...", "EN": "..." }, ... } }
// A key that is missing gives the key itself, so a gap shows on screen
// instead of an empty label.
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace gg {

struct UiText {
    std::string TW;
    std::string EN;
};

class UiTexts {
public:
    // Replaces the loaded texts; false (and error set, texts unchanged) for a
    // file that cannot be read or is not of the form above.
    static bool LoadFile(const std::string& path, std::string* error = nullptr);
    static bool LoadText(std::string_view json, std::string* error = nullptr);
    static bool Has(std::string_view key);
    static UiText Get(std::string_view key);
    static std::string Get(std::string_view key, bool english);
    // The text with every "{name}" replaced by its value, e.g.
    // Fill("Get {coin} coins", {{"coin", "300"}}). Names not listed stay as written.
    static std::string Fill(
        std::string_view text,
        std::initializer_list<std::pair<std::string_view, std::string_view>> values);

private:
    static std::map<std::string, UiText, std::less<>>& table();
};

}  // namespace gg
