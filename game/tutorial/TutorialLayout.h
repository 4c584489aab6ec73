#pragma once
// Where the tutorial scenes' interface elements sit, read from
// content/tutorial/layout.json: per group of scenes ("phase", "offer",
// "closing") each element by its object name, with its anchor and pivot in its
// parent (0..1), the pivot's offset and the size in canvas units, and for texts
// the font size, colour and alignment; and how the pointing hands of the
// placement lesson sit over their cells (the hand's pivot is its fingertip).
#include <map>
#include <optional>
#include <string>

#include "engine/Color.h"
#include "engine/Text.h"
#include "engine/Vector2.h"

namespace eng {
class GameObject;
}

namespace gg {

struct TutorialLayout {
    struct Element {
        eng::Vector2 anchor{0.5f, 0.5f};
        eng::Vector2 pivot{0.5f, 0.5f};
        eng::Vector2 pos{};
        eng::Vector2 size{100, 100};
        float font = 0;  // texts: the font size (0: left as made)
        std::optional<eng::Color> color;
        std::optional<eng::TextAnchor> align;
    };
    std::map<std::string, std::map<std::string, Element>> groups;
    // The point a hand points at: this many world units above its cell's centre.
    float handLift = 0;
    // The scale of the hands over the cells.
    float handScale = 0.5f;
    // How the tutorial canvases follow the window (0: its width, 1: its height,
    // as the battle camera's vertical view does).
    float canvasMatch = 0.5f;

    const Element* Find(const std::string& group, const std::string& name) const;
    // Lays the object out by its name; false, with a warning in the log, when
    // the group has no place for it.
    bool Apply(const std::string& group, eng::GameObject& object) const;
    // Sets canvasMatch on the object's canvas.
    void ApplyCanvas(eng::GameObject& canvas) const;

    // false with *error on a malformed document; *out then unchanged.
    static bool Parse(const std::string& text, TutorialLayout* out, std::string* error);
    static bool Load(const std::string& contentDir, std::string* error = nullptr);
    static TutorialLayout& Current();
};

}  // namespace gg
