#pragma once
// Field-only holders of interface screens: one stat row of the line-up editor,
// and a two-part bar.
#include "engine/Component.h"

namespace gg {

class StatusCellController : public eng::Component {
public:
    eng::Ref<eng::GameObject> iconObject, titleObject, descriptionObject, attributeObject;
};

class BarController : public eng::Component {
public:
    eng::Ref<eng::GameObject> background, foreground;
};

}  // namespace gg
