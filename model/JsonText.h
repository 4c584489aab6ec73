#pragma once
// Reading a JSON text. nlohmann's parser is a template over its input, so each
// kind of input handed to json::parse (a std::string, a string_view, a pair of
// iterators) adds one more copy of the parser and its lexer to the program; the
// browser downloads every copy. The game reads every document as a string_view,
// which is the input the engine's and the level's readers use too.
#include <string_view>

#include <nlohmann/json.hpp>

namespace gg {

// Throws nlohmann::json::parse_error when the text is not JSON.
inline nlohmann::json ParseJson(std::string_view text) {
    return nlohmann::json::parse(text);
}

// A value that is_discarded() when the text is not JSON.
inline nlohmann::json ParseJsonOrDiscarded(std::string_view text) {
    return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace gg
