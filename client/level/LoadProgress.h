#pragma once
// The percentage holder of a loading screen: the level holder writes the shown
// load progress ("57%") into its text while a scene loads behind the screen.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace gg {

class LoadProgress : public eng::Component {
public:
    eng::Ref<eng::Text> percentageText;

    // A copy of a loading screen writes into its own text.
    void OnCloned(const eng::CloneMap& map) override { percentageText = map.Remap(percentageText); }
};

}  // namespace gg
