#pragma once
// The player's sound and music volumes (0..1) for battle sounds. They come from
// the settings store on the object named "Main Camera" when the scene carries
// one; without it sounds play at full volume.
namespace gg {

float SoundVolume();
float MusicVolume();

}  // namespace gg
