/*
 * Turns the tutorial's layout document into groups of named elements and lays game objects out
 * from them. Load reads the file and passes its text to Parse, which fills a fresh layout and
 * moves it over the target once the whole document has been accepted. The reading helpers throw on
 * a bad value, with its path in the message, and Parse turns that into false and an error text.
 * Apply looks an element up by group and object name and writes it to the object's rectangle and
 * to its text or image.
 */
#include "game/tutorial/TutorialLayout.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Canvas.h"
#include "engine/FileText.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "model/JsonText.h"

namespace gg {

namespace {

using nlohmann::json;

// Takes the dotted path of the value as where, such as "phase.title.size". Being noreturn, it lets
// Align end without a return value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + " " + what);
}

// The range is checked on the double, before the narrowing to float, so a huge number is refused
// instead of overflowing.
float Number(const json& v, const std::string& where, float low, float high) {
    if (!v.is_number()) Fail(where, "must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < low || d > high)
        Fail(where, "must lie between " + std::to_string(low) + " and " + std::to_string(high));
    return static_cast<float>(d);
}

// Both numbers share one range, and the error names the pair, not which of the two is off.
eng::Vector2 Pair(const json& v, const std::string& where, float low, float high) {
    if (!v.is_array() || v.size() != 2) Fail(where, "must be a pair of numbers");
    return {Number(v[0], where, low, high), Number(v[1], where, low, high)};
}

eng::TextAnchor Align(const json& v, const std::string& where) {
    static const std::pair<const char*, eng::TextAnchor> names[] = {
        {"UpperLeft", eng::TextAnchor::UpperLeft},
        {"UpperCenter", eng::TextAnchor::UpperCenter},
        {"UpperRight", eng::TextAnchor::UpperRight},
        {"MiddleLeft", eng::TextAnchor::MiddleLeft},
        {"MiddleCenter", eng::TextAnchor::MiddleCenter},
        {"MiddleRight", eng::TextAnchor::MiddleRight},
        {"LowerLeft", eng::TextAnchor::LowerLeft},
        {"LowerCenter", eng::TextAnchor::LowerCenter},
        {"LowerRight", eng::TextAnchor::LowerRight}};
    if (v.is_string()) {
        for (const auto& [name, anchor] : names) {
            if (v.get<std::string>() == name) return anchor;
        }
    }
    // Reached for a value that is no string as well as for an unknown name; the comparison is
    // exact, so "upperleft" ends here too.
    Fail(where, "must name a text alignment (UpperLeft ... LowerRight)");
}

constexpr float kCanvas = 10000;  // no element lies or reaches farther, in canvas units

// Starts from the defaults of Element and overwrites the fields that the document names. An
// unknown key is an error, so a misspelt "pivto" is reported instead of leaving the pivot at its
// default.
TutorialLayout::Element ReadElement(const json& d, const std::string& where) {
    if (!d.is_object()) Fail(where, "must be an object");
    TutorialLayout::Element e;
    for (const auto& [key, v] : d.items()) {
        const std::string at = where + "." + key;
        if (key == "anchor") {
            e.anchor = Pair(v, at, 0, 1);
        } else if (key == "pivot") {
            e.pivot = Pair(v, at, 0, 1);
        } else if (key == "pos") {
            e.pos = Pair(v, at, -kCanvas, kCanvas);
        } else if (key == "size") {
            e.size = Pair(v, at, 1, kCanvas);
        } else if (key == "font") {
            // The lower bound of 1 keeps 0 free to mean that no font size was given.
            e.font = Number(v, at, 1, 1000);
        } else if (key == "color") {
            if (!v.is_string()) Fail(at, "must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            e.color = eng::Color::FromHex(v.get<std::string>());
            // An empty colour here means that the string could not be read; past this check, an
            // empty e.color means that the document gave none.
            if (!e.color) Fail(at, "must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        } else if (key == "align") {
            e.align = Align(v, at);
        } else {
            Fail(at, "is not a layout field");
        }
    }
    // Element has defaults for these two as well, but the document may not rely on them.
    if (!d.contains("pos") || !d.contains("size")) Fail(where, "needs pos and size");
    return e;
}

}  // namespace

// The pointer leads into groups, so it must not be kept across a Parse into this layout, which
// replaces the map.
const TutorialLayout::Element* TutorialLayout::Find(const std::string& group,
                                                    const std::string& name) const {
    const auto g = groups.find(group);
    if (g == groups.end()) return nullptr;
    const auto e = g->second.find(name);
    return e == g->second.end() ? nullptr : &e->second;
}

bool TutorialLayout::Apply(const std::string& group, eng::GameObject& object) const {
    const Element* e = Find(group, object.name());
    eng::RectTransform* rect = object.rectTransform();
    if (!e || !rect) {
        eng::Debug::LogWarning("tutorial layout: no place for " + group + "." + object.name());
        return false;
    }
    rect->pivot = e->pivot;
    rect->SetRect(e->anchor, e->pos, e->size);
    // A text takes precedence: on an object with both components the image keeps its colour.
    // Fields the document left out leave the component as it was made.
    if (auto* text = object.GetComponent<eng::Text>()) {
        if (e->font > 0) text->fontSize = e->font;
        if (e->color) text->color = *e->color;
        if (e->align) text->alignment = *e->align;
    } else if (auto* image = object.GetComponent<eng::Image>(); image && e->color) {
        image->color = *e->color;
    }
    return true;
}

void TutorialLayout::ApplyCanvas(eng::GameObject& object) const {
    if (auto* canvas = object.GetComponent<eng::Canvas>()) canvas->matchWidthOrHeight = canvasMatch;
}

bool TutorialLayout::Parse(const std::string& text, TutorialLayout* out, std::string* error) {
    try {
        const json d = ParseJson(text);
        if (!d.is_object()) throw std::runtime_error("the document must be an object");
        TutorialLayout l;
        // "hands" and "canvasMatch" are reserved at the top level; any other key is taken as a
        // group, so no group can bear those names.
        for (const auto& [key, v] : d.items()) {
            if (key == "hands") {
                if (!v.is_object()) Fail(key, "must be an object");
                // Both fields are optional here, and other keys under "hands" are passed over,
                // unlike those of an element.
                if (v.contains("lift")) l.handLift = Number(v.at("lift"), "hands.lift", -10, 10);
                if (v.contains("scale"))
                    l.handScale = Number(v.at("scale"), "hands.scale", 0.05f, 10);
                continue;
            }
            if (key == "canvasMatch") {
                l.canvasMatch = Number(v, key, 0, 1);
                continue;
            }
            if (!v.is_object()) Fail(key, "must be an object of elements by name");
            auto& group = l.groups[key];
            for (const auto& [name, element] : v.items())
                group[name] = ReadElement(element, key + "." + name);
        }
        *out = std::move(l);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = std::string("tutorial layout: ") + e.what();
        return false;
    }
}

bool TutorialLayout::Load(const std::string& contentDir, std::string* error) {
    const std::string path = contentDir + "/tutorial/layout.json";
    const std::optional<std::string> text = eng::ReadFileText(path);
    if (!text) {
        if (error) *error = "tutorial layout: cannot read " + path;
        return false;
    }
    // Parse starts from the defaults, so a second load replaces the layout as a whole, while a
    // failed one leaves the earlier layout in use.
    return Parse(*text, &Current(), error);
}

TutorialLayout& TutorialLayout::Current() {
    // Built on the first call and shared by the whole program; it holds the plain defaults until a
    // Load succeeds.
    static TutorialLayout layout;
    return layout;
}

}  // namespace gg
