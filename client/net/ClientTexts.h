#pragma once
// The texts the backend client itself writes for the player, for failures it
// finds on its own side (the server words its own messages). They live in the
// menus' text table (content/ui/texts.json) under these keys, in Traditional
// Chinese and English.
#include <string>
#include <string_view>
#include <vector>

namespace gg {

namespace clienttext {
// No answer came: no network, the server is down, or no backend is installed.
inline constexpr std::string_view kNoConnection = "backend.noConnection";
// An answer came but is not what the client understands.
inline constexpr std::string_view kBadAnswer = "backend.badAnswer";
// A call that needs a signed-in player, made before the sign-in.
inline constexpr std::string_view kSignInFirst = "backend.signInFirst";
// A call the client refuses to send (a bad function name or parameter).
inline constexpr std::string_view kInvalidRequest = "backend.invalidRequest";
}  // namespace clienttext

// Every key above, for checking the text table.
const std::vector<std::string_view>& BackendClientTextKeys();

// The text of key in the player's language: English when the settings store of
// the scene says "EN", Traditional Chinese otherwise (also without a store).
std::string BackendClientText(std::string_view key);

}  // namespace gg
