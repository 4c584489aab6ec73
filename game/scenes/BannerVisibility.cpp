/*
 * Walks the animated object's tree and switches its pictures and texts on or off, on entering the
 * state and again on each update, so children added or switched meanwhile are corrected too.
 * Nothing is restored when the state ends: the last setting stays until another state's hook
 * changes it.
 */
#include "game/scenes/BannerVisibility.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"

namespace gg {

namespace {

void ShowTree(eng::Transform& t, bool visible) {
    for (eng::Component* c : t.gameObject().components()) {
        if (dynamic_cast<eng::Image*>(c) || dynamic_cast<eng::Text*>(c)) {
            // Only a real change is passed on, as this runs on each update.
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
        // Only the exact value "false" hides; a missing or different value shows.
        hook->visible = it == spec.params.end() || it->second != "false";
        return std::unique_ptr<eng::StateBehaviour>(std::move(hook));
    });
}

}  // namespace gg
