/*
 * Writes a frame's draw list as JSON by appending to a single string, and holds the ordering,
 * flatness test and projection that the binary buffer shares. WriteDrawList sorts the items,
 * projects the world ones through the main camera, then adds the interface items and the focused
 * text field. Screen positions from the engine have y pointing up, so they are flipped against the
 * screen height on the way out. The sorted vectors hold pointers into the engine's list and are
 * usable only while that list stays unchanged. Sprite and material descriptors are written
 * separately, looked up by path.
 */
#include "platform/web/DrawListExport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/StableSort.h"
#include "platform/web/JsonText.h"

namespace gg::web {
namespace {

// Three decimals are finer than one step of an 8-bit channel (1/255 is about 0.0039), so rounding
// does not show. Half-transparent white becomes [1,1,1,0.5].
void AppendColor(std::string& out, const eng::Color& c) {
    out += '[';
    AppendJsonNumber(out, c.r, 3);
    out += ',';
    AppendJsonNumber(out, c.g, 3);
    out += ',';
    AppendJsonNumber(out, c.b, 3);
    out += ',';
    AppendJsonNumber(out, c.a, 3);
    out += ']';
}

void WriteWorldItem(std::string& out, const eng::DrawItem& item, const eng::Camera& cam,
                    float screenH, bool withNames) {
    out += "{\"d\":";
    AppendJsonString(out, item.descriptor);
    out += ",\"m\":";
    // Only the first material is passed on; an item without materials gets an empty string, so the
    // key is present either way.
    AppendJsonString(out, item.materials.empty() ? std::string() : item.materials.front());
    out += ",\"c\":";
    AppendColor(out, item.color);
    if (withNames) {
        out += ",\"n\":";
        AppendJsonString(out, item.objectName);
    }
    // The three clip keys are written together or not at all, so a reader has to check for "a"
    // before using "at" or "ae".
    if (!item.clip.empty()) {
        out += ",\"a\":";
        AppendJsonString(out, item.clip);
        out += ",\"at\":";
        AppendJsonNumber(out, item.clipTime, 3);
        out += ",\"ae\":[";
        for (std::size_t i = 0; i < item.clipEvents.size(); ++i) {
            if (i) out += ',';
            AppendJsonNumber(out, item.clipEvents[i], 3);
        }
        out += ']';
    }
    const eng::Vector3 c = cam.WorldToScreenPoint(item.position);
    out += ",\"z\":";
    AppendJsonNumber(out, c.z, 3);
    // This is the same test that OrderDrawItems sorts by, so an item's written form matches its
    // place in the order.
    const bool flat = IsFlat(item.size);
    if (flat) {
        out += ",\"flat\":true,\"p\":[";
        float p[8];
        ProjectFlat(item, cam, screenH, p);
        for (int i = 0; i < 8; ++i) {
            if (i) out += ',';
            // Pixel positions keep a single decimal to shorten the text: 12.34 is written as 12.3.
            AppendJsonNumber(out, p[i], 1);
        }
        out += ']';
    } else {
        float b[4];
        ProjectStanding(item, cam, screenH, b);
        out += ",\"flat\":false,\"cx\":";
        AppendJsonNumber(out, b[0], 1);
        out += ",\"cy\":";
        AppendJsonNumber(out, b[1], 1);
        out += ",\"sw\":";
        AppendJsonNumber(out, b[2], 1);
        out += ",\"sh\":";
        AppendJsonNumber(out, b[3], 1);
    }
    out += '}';
}

// Both forms share name, colour and rect; "k" tells the reader which of the two closing sets of
// keys follows. Any kind other than UIText is written as an image.
void WriteUiItem(std::string& out, const eng::DrawItem& item, float screenH, bool withNames) {
    const bool text = item.kind == eng::DrawItem::Kind::UIText;
    out += text ? "{\"k\":\"t\"" : "{\"k\":\"i\"";
    if (withNames) {
        out += ",\"n\":";
        AppendJsonString(out, item.objectName);
    }
    out += ",\"c\":";
    AppendColor(out, item.color);
    out += ",\"x\":";
    AppendJsonNumber(out, item.screenPosition.x, 1);
    out += ",\"y\":";
    AppendJsonNumber(out, screenH - item.screenPosition.y - item.screenSize.y, 1);
    out += ",\"w\":";
    AppendJsonNumber(out, item.screenSize.x, 1);
    out += ",\"h\":";
    AppendJsonNumber(out, item.screenSize.y, 1);
    if (text) {
        out += ",\"t\":";
        AppendJsonString(out, item.text);
        out += ",\"fs\":";
        AppendJsonNumber(out, item.fontSize, 1);
        out += ",\"al\":";
        AppendJsonNumber(out, item.alignment, 0);
    } else {
        out += ",\"d\":";
        AppendJsonString(out, item.descriptor);
        out += ",\"f\":";
        AppendJsonNumber(out, item.fillAmount, 3);
        out += ",\"fm\":";
        AppendJsonNumber(out, item.fillMethod, 0);
    }
    out += '}';
}

// Being selected is not enough: the object must also have an input field and a rect, the field
// must be focused and the object active. The null tests come first in the condition, so the calls
// after them are reached only with valid pointers.
void WriteFocus(eng::Engine& engine, std::string& out, float screenH) {
    eng::GameObject* sel = engine.eventSystem().currentSelected();
    eng::InputField* field = sel ? sel->GetComponent<eng::InputField>() : nullptr;
    eng::RectTransform* rt = sel ? sel->rectTransform() : nullptr;
    if (!field || !rt || !field->isFocused() || !sel->activeInHierarchy()) {
        out += "null";
        return;
    }
    const eng::Rect r = rt->screenRect();
    out += "{\"n\":";
    AppendJsonString(out, sel->name());
    out += ",\"x\":";
    AppendJsonNumber(out, r.x, 1);
    out += ",\"y\":";
    AppendJsonNumber(out, screenH - r.y - r.height, 1);
    out += ",\"w\":";
    AppendJsonNumber(out, r.width, 1);
    out += ",\"h\":";
    AppendJsonNumber(out, r.height, 1);
    out += ",\"t\":";
    AppendJsonString(out, field->text());
    out += '}';
}

}  // namespace

// A footprint is "flat" when the item is much lower than it is wide: a board,
// a cell, a disc, an effect laid on the board.
bool IsFlat(const eng::Vector3& size) {
    // A size of 4 x 0.3 x 1 has the limit 0.5 * 1 = 0.5 and is flat; a unit cube (1 against 0.5)
    // stands. The fixed 0.05 catches thin items with a very narrow footprint, and those whose z
    // size is 0, for which the first limit would be 0.
    return size.y <= 0.5f * std::min(size.x, size.z) || size.y <= 0.05f;
}

// Height plays no part: the footprint lies at the level of the item's position and is turned by
// its rotation before being projected.
void ProjectFlat(const eng::DrawItem& item, const eng::Camera& cam, float screenH, float out[8]) {
    const float hx = item.size.x * 0.5f;
    const float hz = item.size.z * 0.5f;
    // The corners go round the rim, so neighbours in the output share an edge; another order could
    // make the outline cross itself. A size of 2 by 1 gives (-1, -0.5), (1, -0.5), (1, 0.5), (-1,
    // 0.5).
    const eng::Vector3 corners[4] = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
    for (int i = 0; i < 4; ++i) {
        const eng::Vector3 w = item.position + item.rotation * corners[i];
        const eng::Vector3 s = cam.WorldToScreenPoint(w);
        out[2 * i] = s.x;
        out[2 * i + 1] = screenH - s.y;
    }
}

void ProjectStanding(const eng::DrawItem& item, const eng::Camera& cam, float screenH,
                     float out[4]) {
    // An upright box facing the camera: its base on the item's position.
    const eng::Vector3 c = cam.WorldToScreenPoint(item.position);
    // The box is measured from three projected points: the base, the top, and a point half a width
    // to the side. The item's rotation is not used.
    const eng::Vector3 top =
        cam.WorldToScreenPoint(item.position + eng::Vector3{0, item.size.y, 0});
    // Stepping along the camera's right, not the item's own x axis, keeps the width from shrinking
    // when the item turns.
    const eng::Vector3 side =
        cam.WorldToScreenPoint(item.position + cam.transform().right() * (item.size.x * 0.5f));
    // Lengths, not plain differences, so both sizes stay positive and complete even when the
    // camera is rolled.
    const float halfW = std::hypot(side.x - c.x, side.y - c.y);
    const float height = std::hypot(top.x - c.x, top.y - c.y);
    out[0] = c.x;
    // The centre lies midway between base and top: with a screen 600 high, base y 100 and top y
    // 180 give 600 - 140 = 460, and a height of 80 when both share the same x.
    out[1] = screenH - (c.y + top.y) * 0.5f;
    out[2] = halfW * 2;
    out[3] = height;
}

// Both vectors are emptied first, so a caller can reuse them from frame to frame. Interface items
// keep the engine's order.
void OrderDrawItems(const eng::DrawList& list, std::vector<const eng::DrawItem*>& world,
                    std::vector<const eng::DrawItem*>& ui) {
    world.clear();
    ui.clear();
    for (const eng::DrawItem& item : list.items()) {
        if (item.kind == eng::DrawItem::Kind::WorldSprite) {
            // Items level with the camera or behind it are left out, as they have no sensible
            // place on the screen.
            if (item.depth > 0) world.push_back(&item);
        } else {
            ui.push_back(&item);
        }
    }
    // Flat things (board, cells, pieces' discs, effects laid on the board) lie
    // under standing ones; flat ones from the lowest up, standing ones far to
    // near. (The engine's own order is by depth only, which lets a large board
    // cover the near half of what lies on it.)
    eng::StableSort(world.begin(), world.end(), [](const eng::DrawItem* a, const eng::DrawItem* b) {
        const bool fa = IsFlat(a->size), fb = IsFlat(b->size);
        // When exactly one is flat, it goes first. Past this line both are of the same sort, so
        // testing fa alone is enough below.
        if (fa != fb) return fa;
        if (fa && a->position.y != b->position.y) {
            return a->position.y < b->position.y;
        }
        // Flat items at equal height also end up here, farther first. Full ties keep the engine's
        // order because the sort is stable, so they do not swap between frames.
        return a->depth > b->depth;
    });
}

void WriteDrawList(eng::Engine& engine, std::string& out, bool withNames) {
    out.clear();
    const eng::DrawList& list = engine.drawList();
    const float w = static_cast<float>(engine.screen().width());
    const float h = static_cast<float>(engine.screen().height());
    out += "{\"frame\":";
    AppendJsonNumber(out, static_cast<double>(list.frame()), 0);
    out += ",\"w\":";
    AppendJsonNumber(out, w, 0);
    out += ",\"h\":";
    AppendJsonNumber(out, h, 0);

    std::vector<const eng::DrawItem*> world;
    std::vector<const eng::DrawItem*> ui;
    OrderDrawItems(list, world, ui);

    out += ",\"world\":[";
    eng::Camera* cam = eng::Camera::main();
    bool first = true;
    // Without a main camera the world array is written empty, while the interface items and the
    // focus still go out.
    if (cam) {
        for (const eng::DrawItem* item : world) {
            if (!first) out += ',';
            first = false;
            WriteWorldItem(out, *item, *cam, h, withNames);
        }
    }
    out += "],\"ui\":[";
    first = true;
    for (const eng::DrawItem* item : ui) {
        if (!first) out += ',';
        first = false;
        WriteUiItem(out, *item, h, withNames);
    }
    out += "],\"focus\":";
    WriteFocus(engine, out, h);
    out += '}';
}

std::string SpriteDescriptorJson(eng::Engine& engine, const std::string& path) {
    const eng::SpriteDescriptor* s = engine.assets().GetSprite(path);
    // The bare word is JSON's null literal, so the answer parses whether or not the path is known.
    if (!s) return "null";
    std::string out = "{\"shape\":";
    AppendJsonString(out, s->shape);
    out += ",\"color\":";
    AppendColor(out, s->color);
    out += ",\"size\":[";
    AppendJsonNumber(out, s->size.x, 3);
    out += ',';
    AppendJsonNumber(out, s->size.y, 3);
    out += "],\"image\":";
    AppendJsonString(out, s->image);
    out += ",\"label\":";
    AppendJsonString(out, s->label);
    out += '}';
    return out;
}

std::string MaterialDescriptorJson(eng::Engine& engine, const std::string& path) {
    const eng::MaterialDescriptor* m = engine.assets().GetMaterial(path);
    if (!m) return "null";
    std::string out = "{\"color\":";
    AppendColor(out, m->color);
    out += ",\"image\":";
    AppendJsonString(out, m->image);
    out += '}';
    return out;
}

}  // namespace gg::web
