/*
 * Counts the clicks on a rock and, at the last one, swaps it for its broken form and reveals the
 * model and star.
 */
#include "game/tutorial/TutorialRock.h"

#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "game/tutorial/TutorialSettings.h"

namespace gg {

void TutorialRock::Awake() {
    openChess = TutorialSettings::Current().rockClicks;
}

void TutorialRock::OnCloned(const eng::CloneMap& map) {
    // Points the clone's references at its own parts; unmapped, it would act on those of the
    // object it was copied from.
    rock = map.Remap(rock);
    broken = map.Remap(broken);
    starObject = map.Remap(starObject);
    character = map.Remap(character);
    rockAudio = map.Remap(rockAudio);
}

void TutorialRock::ShowCharacter(bool shown) {
    if (!character) return;
    for (eng::Renderer* r : character->GetComponentsInChildren<eng::Renderer>(true))
        r->SetEnabled(shown);
}

void TutorialRock::ClickRock() {
    if (isBroken) return;
    ++openChessCount;
    if (rockAudio) rockAudio->PlayOneShot("Sound/RockClick");
    // With openChess at 3, clicks one and two end here and the third breaks the rock.
    if (openChessCount < openChess) return;
    if (rockAudio) rockAudio->PlayOneShot("Sound/RockBomb");
    if (broken) broken->SetActive(true);
    if (rock) rock->SetActive(false);
    isBroken = true;
    if (character) {
        eng::Vector3 p = character->transform().position();
        p.y = TutorialSettings::Current().modelHeight;
        character->transform().SetPosition(p);
        ShowCharacter(true);
    }
    if (starObject) starObject->SetActive(true);
    // Called last, so an override finds the rock already broken.
    OnRockBroken();
}

}  // namespace gg
