/*
 * Holds one process-wide table of texts, filled from JSON and read by key in either language.
 * Loading collects the entries in a separate map and moves it into the table only after the last
 * one has passed its checks. Get hands out copies, and Fill puts values into the placeholders of a
 * text.
 */
#include "client/ui/UiTexts.h"

#include <nlohmann/json.hpp>

#include "engine/FileText.h"
#include "model/JsonText.h"

namespace gg {

std::map<std::string, UiText, std::less<>>& UiTexts::table() {
    static std::map<std::string, UiText, std::less<>> texts;
    return texts;
}

bool UiTexts::LoadFile(const std::string& path, std::string* error) {
    const std::optional<std::string> text = eng::ReadFileText(path, error);
    if (!text) return false;
    std::string why;
    if (!LoadText(*text, &why)) {
        // LoadText does not know the path, so it is put in front here; ReadFileText gets error
        // directly.
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

bool UiTexts::LoadText(std::string_view json, std::string* error) {
    const auto doc = ParseJsonOrDiscarded(json);
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (doc.is_discarded()) return fail("not a JSON document");
    // operator[] on a const document needs an existing key, so contains is asked first.
    if (!doc.is_object() || !doc.contains("texts") || !doc["texts"].is_object()) {
        return fail("expected an object with an object \"texts\"");
    }
    std::map<std::string, UiText, std::less<>> loaded;
    for (const auto& [key, value] : doc["texts"].items()) {
        if (!value.is_object() || !value.contains("TW") || !value.contains("EN") ||
            !value["TW"].is_string() || !value["EN"].is_string()) {
            return fail("texts." + key + ": expected {\"TW\": text, \"EN\": text}");
        }
        loaded[key] = UiText{value["TW"].get<std::string>(), value["EN"].get<std::string>()};
    }
    table() = std::move(loaded);
    return true;
}

bool UiTexts::Has(std::string_view key) {
    return table().find(key) != table().end();
}

UiText UiTexts::Get(std::string_view key) {
    auto it = table().find(key);
    if (it == table().end()) return UiText{std::string(key), std::string(key)};
    return it->second;
}

std::string UiTexts::Get(std::string_view key, bool english) {
    UiText t = Get(key);
    return english ? t.EN : t.TW;
}

std::string UiTexts::Fill(
    std::string_view text,
    std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        if (text[i] == '{') {
            for (const auto& [name, value] : values) {
                // In "Get {coin} coins" the brace at 4 is followed by "coin" and a closing brace
                // at 9, so reading goes on at 10. A brace at the very end has nothing after it and
                // is copied as it stands.
                if (text.compare(i + 1, name.size(), name) == 0 &&
                    i + 1 + name.size() < text.size() && text[i + 1 + name.size()] == '}') {
                    // The value is not scanned again, so braces inside it stay as they are.
                    out += value;
                    i += name.size() + 2;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

}  // namespace gg
