#pragma once
// Shows only the pictures and texts of a scroll view's content that lie wholly
// inside its view, so that scrolled-away parts are not drawn over the rest of
// the screen. Put it on the scroll view's object; it checks every frame.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"

namespace gg {

class ViewportCulling : public eng::Component {
public:
    eng::Ref<eng::RectTransform> viewport;  // empty: this element
    eng::Ref<eng::RectTransform> content;

    void LateUpdate(float dt) override;
    void OnCloned(const eng::CloneMap& map) override {
        viewport = map.Remap(viewport);
        content = map.Remap(content);
    }
};

}  // namespace gg
