#pragma once
// The tutorial's scenes: "Phase1".."Phase4" and "TutorialScene", with their
// objects, names, layout and which control calls which method.
//
// "Phase4" is where the level holder sends a new player; while the lessons
// have not been offered yet in this run it shows the offer instead ("learn"
// starts at "Phase1", "skip" goes on to the battle rules).
namespace eng {
class Engine;
}

namespace gg {

// Registers the templates and the five scenes. Reads content/tutorial from
// contentDir (texts, timings, art); a problem there is logged and the
// built-in defaults stay.
void RegisterTutorialScenes(eng::Engine& engine, const char* contentDir);

}  // namespace gg
