#pragma once
// What the page's automation interface (window.gemguard) reads and does in the
// running game. Texts are JSON; positions are page pixels (origin top left).
// Nothing here exposes stored values or credentials.
#include <string>

namespace eng {
class Engine;
}

namespace gg::web {

// [{"name","tag","active","text","kind","rect":{x,y,w,h}|null,
//   "screen":{x,y}|null (world objects: their point through the main camera)}...]
// for every named live object, in creation order.
std::string ObjectsJson(eng::Engine& engine);

// {"x","y"}: the centre of the named active interface element, or {"error"}.
std::string ControlCentreJson(eng::Engine& engine, const std::string& name);

// Sets the vertical position of the named scroll view (1 top, 0 bottom).
// Returns an empty text, or why it could not.
std::string ScrollTo(eng::Engine& engine, const std::string& name, float value);

// Whether the named object is the focused input field.
bool IsFocusedField(eng::Engine& engine, const std::string& name);

// The engine's debug lines from index `from` on, as a JSON array of texts.
std::string LogJson(std::size_t from, bool warnings);

}  // namespace gg::web
