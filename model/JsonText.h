#pragma once
// Reading a JSON text. nlohmann's parser is a template over its input, so each
// kind of input handed to json::parse (a std::string, a string_view, a pair of
// iterators) adds one more copy of the parser and its lexer to the program; the
// browser downloads every copy. The game reads every document as a string_view,
// which is the input the engine's and the level's readers use too.
//
// The documents are built by nlohmann's own builder, handed to sax_parse: that is
// what json::parse does when it is given no callback, but json::parse also carries
// the builder that calls one (chosen at run time), with its own copy of the parsing
// loop, and the game never passes a callback. Same values, same errors.
#include <string_view>

#include <nlohmann/json.hpp>

namespace gg {

// The document in `text`; with allowExceptions, throws nlohmann's parse_error when
// the text is not JSON, otherwise gives a value that is_discarded().
template <typename JsonType>
JsonType ParseJsonAs(std::string_view text, bool allowExceptions) {
    JsonType result;
    nlohmann::detail::json_sax_dom_parser<JsonType> builder(result, allowExceptions);
    JsonType::sax_parse(text, &builder);
    if (builder.is_errored()) result = JsonType(JsonType::value_t::discarded);
    return result;
}

// Throws nlohmann::json::parse_error when the text is not JSON.
inline nlohmann::json ParseJson(std::string_view text) {
    return ParseJsonAs<nlohmann::json>(text, true);
}

// A value that is_discarded() when the text is not JSON.
inline nlohmann::json ParseJsonOrDiscarded(std::string_view text) {
    return ParseJsonAs<nlohmann::json>(text, false);
}

// The same, keeping the objects' keys in the order the text gives them.
inline nlohmann::ordered_json ParseOrderedJson(std::string_view text) {
    return ParseJsonAs<nlohmann::ordered_json>(text, true);
}
inline nlohmann::ordered_json ParseOrderedJsonOrDiscarded(std::string_view text) {
    return ParseJsonAs<nlohmann::ordered_json>(text, false);
}

}  // namespace gg
