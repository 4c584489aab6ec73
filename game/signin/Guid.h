#pragma once
// Visitor ids: random (version 4) GUIDs in their text form, 32 lower-case
// hexadecimal digits in groups 8-4-4-4-12 joined by hyphens.
#include <string>
#include <string_view>

namespace gg {

std::string NewGuidText();
bool IsGuidText(std::string_view text);

}  // namespace gg
