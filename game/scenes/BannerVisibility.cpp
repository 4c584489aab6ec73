#include "game/scenes/BannerVisibility.h"

#include <vector>

#include "engine/GameObject.h"

namespace gg {

namespace {

void ShowTree(eng::Transform& t, bool visible) {
    const eng::GameObject& o = t.gameObject();
    const std::size_t n = o.componentCount();
    for (std::size_t i = 0; i < n && i < o.componentCount(); ++i) {
        eng::Component* c = o.componentAt(i);
        if (c->engineState().destroying) continue;
        // Images and texts (the drawn interface elements).
        if (c->engineState().graphic) {
            if (c->enabled() != visible) c->SetEnabled(visible);
        }
    }
    for (eng::Transform* child : t.children()) ShowTree(*child, visible);
}

}  // namespace

void BannerVisibility::Apply(eng::Animator& animator) const {
    ShowTree(animator.gameObject().transform(), visible);
}

void BannerVisibility::OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo&) {
    Apply(animator);
}

void BannerVisibility::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&,
                                     float) {
    Apply(animator);
}

std::unique_ptr<eng::StateBehaviour> BannerVisibility::Clone() const {
    return std::make_unique<BannerVisibility>(*this);
}

void BannerVisibility::Register() {
    eng::Animator::RegisterBehaviourType("ShowGraphics", [](const eng::StateBehaviourSpec& spec) {
        auto hook = std::make_unique<BannerVisibility>();
        const auto it = spec.params.find("visible");
        hook->visible = it == spec.params.end() || it->second != "false";
        return std::unique_ptr<eng::StateBehaviour>(std::move(hook));
    });
}

}  // namespace gg
