#pragma once
// The placement marker ("Effect/RebornEffect") that follows a dragged piece or
// card: one look per kind of piece, shown by SetEffect; towers show none.
#include <array>

#include "engine/Component.h"

namespace gg {

class RebornEffectController : public eng::Component {
public:
    // Looks by kind 0..6: Pawn, Artillery, Car, Horse, Premier, Sergeant, General.
    // Found by child name when the marker awakes, unless the template set them.
    std::array<eng::Ref<eng::GameObject>, 7> looks;

    void Awake() override;
    void OnCloned(const eng::CloneMap& map) override;
    // Shows the look of that kind and hides the others (all hidden for 7, 8 or
    // any other value).
    void SetEffect(int kind);
};

}  // namespace gg
