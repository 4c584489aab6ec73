#pragma once
// One row of the leaderboard: name, score, rank (from 1), medal and the
// player's avatar card.
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "game/hub/HubRecords.h"

namespace gg {

class LeaderboardController : public eng::Component {
public:
    eng::Ref<eng::Text> displayName, score, rank;
    eng::Ref<eng::Image> rankImage;  // the medal
    eng::Ref<eng::Image> chessAttributeImg, chessTypeImg, chessCharacterImg, chessStarImg;
    // Watches this player's best ranked run (kept by the server), back to the hub after.
    eng::Ref<eng::Button> watchButton;
    std::string playerId;

    void Awake() override;
    void Watch();

    // Fills the row from one ranking entry.
    void SetRow(const LeaderboardData& row);
    void SetPhoto(const HeadPhoto& headPhoto);
    // "SelectScene/rank0", "SelectScene/rank1", then "SelectScene/rank2" for every later row.
    static std::string MedalOf(int position);

    void OnCloned(const eng::CloneMap& map) override;
};

}  // namespace gg
