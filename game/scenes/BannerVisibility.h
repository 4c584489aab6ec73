#pragma once
// The state hook "ShowGraphics" of the battle's banners and skill icons: while
// its state plays, the pictures and texts of the animated object and of its
// children are shown (param "visible": "true") or hidden ("false"). The banner
// that announces a team skill is so seen only while it is shown.
#include <memory>

#include "engine/Animator.h"

namespace gg {

class BannerVisibility : public eng::StateBehaviour {
public:
    bool visible = true;

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state) override;
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& state,
                       float dt) override;
    std::unique_ptr<eng::StateBehaviour> Clone() const override;

    static void Register();

private:
    void Apply(eng::Animator& animator) const;
};

}  // namespace gg
