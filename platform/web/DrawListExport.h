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
#include <vector>

#include "engine/Vector3.h"

namespace eng {
class Camera;
class DrawList;
class Engine;
struct DrawItem;
}  // namespace eng

namespace gg::web {

// The order both the JSON list and the binary buffer (DrawBuffer.h) draw in: world
// items in front of the camera, flat ones (lying on the board) from the lowest up
// and then standing ones far to near; interface items as the engine lists them.
void OrderDrawItems(const eng::DrawList& list, std::vector<const eng::DrawItem*>& world,
                    std::vector<const eng::DrawItem*>& ui);
// Whether a world item lies on the board rather than standing on it.
bool IsFlat(const eng::Vector3& size);
// A flat item's footprint: its four corners in page pixels (x0, y0 .. x3, y3).
void ProjectFlat(const eng::DrawItem& item, const eng::Camera& cam, float screenH, float out[8]);
// A standing item's upright box: centre x, centre y, width, height in page pixels.
void ProjectStanding(const eng::DrawItem& item, const eng::Camera& cam, float screenH,
                     float out[4]);

// withNames: each item carries its object's name ("n"); the page leaves them
// out of the frames it only paints.
void WriteDrawList(eng::Engine& engine, std::string& out, bool withNames = true);

// A sprite or material descriptor as JSON ("null" when the path is unknown).
std::string SpriteDescriptorJson(eng::Engine& engine, const std::string& path);
std::string MaterialDescriptorJson(eng::Engine& engine, const std::string& path);

}  // namespace gg::web
