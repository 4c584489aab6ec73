/*
 * Treats a list of audio sources as one: Start sets their volume from the music setting once, play
 * and stop reach them all, and null entries are skipped.
 */
#include "game/battle/BattleMusicController.h"

#include "game/battle/units/SoundVolume.h"

namespace gg {

void BattleMusicController::Start() {
    for (auto& b : battles) {
        if (eng::AudioSource* s = b.get()) s->SetVolume(MusicVolume());
    }
}

void BattleMusicController::StopMusic() {
    for (auto& b : battles) {
        if (eng::AudioSource* s = b.get()) s->Stop();
    }
}

void BattleMusicController::PlayMusic() {
    for (auto& b : battles) {
        if (eng::AudioSource* s = b.get()) s->Play();
    }
}

}  // namespace gg
