/*
 * Answers the page's questions about the running game as JSON text, and moves scroll views for it.
 * Every call reads the engine's state at that moment and keeps nothing between calls. The engine
 * measures the screen from the bottom up and the page from the top down, so each vertical position
 * is turned over with the screen height before it is written. Failures are reported as texts the
 * caller can show, not as exceptions.
 */
#include "platform/web/Automation.h"

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "platform/web/JsonText.h"

namespace gg::web {
namespace {

// The order decides for objects with several components: controls are tested before text and
// image, so a button drawn with an Image reports "button", not "image".
const char* KindOf(const eng::GameObject& o) {
    if (o.GetComponent<eng::Button>()) return "button";
    if (o.GetComponent<eng::InputField>()) return "input";
    if (o.GetComponent<eng::ScrollView>()) return "scroll";
    if (o.GetComponent<eng::Slider>()) return "slider";
    if (o.GetComponent<eng::Toggle>()) return "toggle";
    if (o.GetComponent<eng::Text>()) return "text";
    if (o.GetComponent<eng::Image>()) return "image";
    return "object";
}

// The text an object shows: an input field's text, else its own text component,
// else the first text among its children (a button's label).
bool TextOf(eng::GameObject& o, std::string& text) {
    // The result tells "shows an empty text" (true) from "shows no text at all" (false), which
    // ObjectsJson writes as "" and null.
    if (auto* f = o.GetComponent<eng::InputField>()) {
        text = f->text();
        return true;
    }
    if (auto* t = o.GetComponent<eng::Text>()) {
        text = t->text;
        return true;
    }
    if (auto* t = o.GetComponentInChildren<eng::Text>(true)) {
        text = t->text;
        return true;
    }
    return false;
}

void AppendRect(std::string& out, const eng::Rect& r, float screenH) {
    out += "{\"x\":";
    AppendJsonNumber(out, r.x, 1);
    out += ",\"y\":";
    // The page wants the top edge, so the height is subtracted as well: on a screen 720 high, a
    // rectangle with y 40 and height 140 starts at 720 - 40 - 140 = 540.
    AppendJsonNumber(out, screenH - r.y - r.height, 1);
    out += ",\"w\":";
    AppendJsonNumber(out, r.width, 1);
    out += ",\"h\":";
    AppendJsonNumber(out, r.height, 1);
    out += '}';
}

}  // namespace

std::string ObjectsJson(eng::Engine& engine) {
    const float h = static_cast<float>(engine.screen().height());
    eng::Camera* cam = eng::Camera::main();
    std::string out = "[";
    bool first = true;
    for (eng::GameObject* o : engine.objects()) {
        if (o->name().empty() || o->isDestroying()) continue;
        // Skipped objects make the loop position useless for placing commas, so a flag records
        // whether an entry has been written. Inactive objects are not skipped; their "active" is
        // false.
        if (!first) out += ',';
        first = false;
        out += "{\"name\":";
        AppendJsonString(out, o->name());
        out += ",\"tag\":";
        AppendJsonString(out, o->tag());
        out += ",\"active\":";
        out += o->activeInHierarchy() ? "true" : "false";
        out += ",\"kind\":";
        AppendJsonString(out, KindOf(*o));
        std::string text;
        out += ",\"text\":";
        if (TextOf(*o, text)) {
            AppendJsonString(out, text);
        } else {
            out += "null";
        }
        out += ",\"rect\":";
        if (eng::RectTransform* rt = o->rectTransform()) {
            AppendRect(out, rt->screenRect(), h);
        } else {
            out += "null";
        }
        // World objects: where the main camera shows them (page pixels), so a
        // tool can put a finger on a piece.
        if (!o->rectTransform() && cam) {
            // The "screen" member is written only for objects without a RectTransform, and only
            // while there is a main camera; otherwise it is left out entirely.
            const eng::Vector3 p = cam->WorldToScreenPoint(o->transform().position());
            out += ",\"screen\":";
            // A point with z of 0 or less is not in front of the camera, so its x and y would mean
            // nothing on the page.
            if (p.z > 0) {
                out += "{\"x\":";
                AppendJsonNumber(out, p.x, 1);
                out += ",\"y\":";
                AppendJsonNumber(out, h - p.y, 1);
                out += '}';
            } else {
                out += "null";
            }
        }
        out += '}';
    }
    out += ']';
    return out;
}

std::string ControlCentreJson(eng::Engine& engine, const std::string& name) {
    std::string out;
    eng::GameObject* o = engine.Find(name);
    if (!o) {
        out = "{\"error\":";
        // The second search only picks the message: an object that exists but is inactive is told
        // apart from a name nothing has.
        AppendJsonString(out, engine.FindIncludingInactive(name)
                                  ? "\"" + name + "\" is not active"
                                  : "no object named \"" + name + "\"");
        out += '}';
        return out;
    }
    eng::RectTransform* rt = o->rectTransform();
    if (!rt) {
        out = "{\"error\":";
        AppendJsonString(out, "\"" + name + "\" is not an interface element");
        out += '}';
        return out;
    }
    const eng::Rect r = rt->screenRect();
    const float h = static_cast<float>(engine.screen().height());
    out = "{\"x\":";
    AppendJsonNumber(out, r.x + r.width * 0.5f, 1);
    out += ",\"y\":";
    // The middle is found in engine coordinates and then turned over: with screen height 720, y 40
    // and height 140 it is 720 - 110 = 610.
    AppendJsonNumber(out, h - (r.y + r.height * 0.5f), 1);
    out += '}';
    return out;
}

std::string ScrollTo(eng::Engine& engine, const std::string& name, float value) {
    eng::GameObject* o = engine.Find(name);
    if (!o) return "no active object named \"" + name + "\"";
    auto* view = o->GetComponent<eng::ScrollView>();
    if (!view) return "\"" + name + "\" is not a scroll view";
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(value >= 0 && value <= 1)) return "scroll position must be between 0 and 1";
    view->SetVerticalNormalizedPosition(value);
    return {};
}

bool IsFocusedField(eng::Engine& engine, const std::string& name) {
    eng::GameObject* sel = engine.eventSystem().currentSelected();
    // Being selected is not enough: the selected object must carry this name, be an input field,
    // and report that it is focused itself.
    if (!sel || sel->name() != name) return false;
    auto* f = sel->GetComponent<eng::InputField>();
    return f && f->isFocused();
}

// The index counts within the chosen list, so a caller following both lists needs a position for
// each. Passing the number of lines already read returns just the newer ones, and an index at or
// past the end gives [].
std::string LogJson(std::size_t from, bool warnings) {
    const auto& lines = warnings ? eng::Debug::Warnings() : eng::Debug::Lines();
    std::string out = "[";
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (i != from) out += ',';
        AppendJsonString(out, lines[i]);
    }
    out += ']';
    return out;
}

}  // namespace gg::web
