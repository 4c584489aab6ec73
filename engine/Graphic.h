#pragma once
// The base of drawn interface elements (images, texts): a colour and whether the
// element takes pointer hits.
#include "engine/Color.h"
#include "engine/Component.h"

namespace eng {

class Graphic : public Component {
public:
    Graphic() {
        SkipUpdates();
        MarkGraphic();
    }
    Color color{};
    bool raycastTarget = true;
};

}  // namespace eng
