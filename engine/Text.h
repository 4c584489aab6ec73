/*
 * Holds what a text element shows, with its size and anchor, as plain public fields.
 */
#pragma once
// An interface text.
#include <string>

#include "engine/Graphic.h"

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    // Both constructors turn this off, so a text that should be a raycast target needs it set
    // afterwards.
    Text() { raycastTarget = false; }
    explicit Text(std::string s) : text(std::move(s)) { raycastTarget = false; }

    std::string text;  // UTF-8
    float fontSize = 32;
    TextAnchor alignment = TextAnchor::MiddleCenter;
};

}  // namespace eng
