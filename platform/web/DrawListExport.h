#pragma once
// Writes one frame's draw list as JSON for the page's canvas renderer, in page
// pixels (origin top left, y down):
//   {"frame":N,"w":W,"h":H,
//    "world":[{"d":desc,"m":material,"c":[r,g,b,a],"flat":bool,"p":[x0,y0,...],
//              "cx":x,"cy":y,"sw":w,"sh":h,"z":depth,"n":name}...],   far to near
//    "ui":[{"k":"i"|"t","d":desc,"c":[...],"x":x,"y":y,"w":w,"h":h,
//           "f":fill,"fm":method,"t":text,"fs":size,"al":anchor,"n":name}...],
//    "focus":{"n":name,"x":..,"y":..,"w":..,"h":..,"t":text}|null}
// World items lying on the board ("flat") come as the four projected corners of
// their footprint; standing ones as an upright screen box (cx, cy, sw, sh).
#include <string>

namespace eng {
class Engine;
}

namespace gg::web {

// withNames: each item carries its object's name ("n"); the page leaves them
// out of the frames it only paints.
void WriteDrawList(eng::Engine& engine, std::string& out, bool withNames = true);

// A sprite or material descriptor as JSON ("null" when the path is unknown).
std::string SpriteDescriptorJson(eng::Engine& engine, const std::string& path);
std::string MaterialDescriptorJson(eng::Engine& engine, const std::string& path);

}  // namespace gg::web
