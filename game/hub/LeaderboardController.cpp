/*
 * Fills one ranking row and starts a replay from its button. SetRow stores the player's id and the
 * button's listener reads it at click time, so a refilled row watches its current player without a
 * new listener.
 */
#include "game/hub/LeaderboardController.h"

#include "game/hub/CardPictures.h"

#include "client/level/LevelLoader.h"
#include "model/Utils.h"

namespace gg {

std::string LeaderboardController::MedalOf(int position) {
    // Positions count from 0: 0 and 1 have their own medal, while 2, 57 or a negative position all
    // give rank2.
    return "SelectScene/rank" + std::to_string(position == 0 || position == 1 ? position : 2);
}

void LeaderboardController::Awake() {
    eng::Ref<LeaderboardController> self(this);
    if (eng::Button* b = watchButton.get()) {
        b->onClick.AddListener([self] {
            if (LeaderboardController* row = self.get()) row->Watch();
        });
    }
}

void LeaderboardController::Watch() {
    LevelLoader* loader = LevelLoader::Find();
    // A row that was never filled, or filled without an id, has nobody to watch.
    if (playerId.empty() || !loader) return;
    loader->Watch(playerId, "rank", std::string(Utils::selectScene));
}

void LeaderboardController::SetRow(const LeaderboardData& row) {
    playerId = row.VondrelId;
    // Hides the button when there is no id and shows it again when the row is refilled with one.
    if (eng::Button* b = watchButton.get()) b->gameObject().SetActive(!row.VondrelId.empty());
    if (eng::Text* t = displayName.get()) t->text = row.Profile.DisplayName;
    if (eng::Text* t = score.get()) t->text = std::to_string(row.StatValue);
    // Position 0 is shown as 1. Widening before the addition keeps the largest int from
    // overflowing.
    if (eng::Text* t = rank.get())
        t->text = std::to_string(static_cast<long long>(row.Position) + 1);
    SetSprite(rankImage, MedalOf(row.Position));
    SetPhoto(row.headPhoto);
}

void LeaderboardController::SetPhoto(const HeadPhoto& headPhoto) {
    const CardPictures p = CardPicturesOf(headPhoto.chessType, headPhoto.chessAttribute,
                                          headPhoto.star, headPhoto.externalPath);
    SetSprite(chessAttributeImg, p.attribute);
    SetSprite(chessTypeImg, p.type);
    SetSprite(chessCharacterImg, p.character);
    SetSprite(chessStarImg, p.star);
}

// A reference missing here would leave the copy pointing into the template row, and SetRow would
// then write there. A new reference member therefore needs a line too; playerId is plain text and
// needs none.
void LeaderboardController::OnCloned(const eng::CloneMap& map) {
    displayName = map.Remap(displayName);
    score = map.Remap(score);
    rank = map.Remap(rank);
    rankImage = map.Remap(rankImage);
    chessAttributeImg = map.Remap(chessAttributeImg);
    chessTypeImg = map.Remap(chessTypeImg);
    chessCharacterImg = map.Remap(chessCharacterImg);
    chessStarImg = map.Remap(chessStarImg);
    watchButton = map.Remap(watchButton);
}

}  // namespace gg
