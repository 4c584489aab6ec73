/*
 * Keeps one progress object per engine, found by name, and starts or skips the lessons through it.
 */
#include "game/tutorial/TutorialProgress.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace gg {

void TutorialProgress::Awake() {
    engine().KeepFirstInstance(&gameObject(), kName);
}

TutorialProgress* TutorialProgress::Find(eng::Engine& engine) {
    eng::GameObject* o = engine.FirstInstance(kName);
    // An object already being destroyed counts as absent, so Get makes a fresh one.
    return o && !o->isDestroying() ? o->GetComponent<TutorialProgress>() : nullptr;
}

TutorialProgress& TutorialProgress::Get(eng::Engine& engine) {
    if (TutorialProgress* p = Find(engine)) return *p;
    eng::GameObject* o = engine.CreateGameObject(kName);
    return *o->AddComponent<TutorialProgress>();
}

void StartTutorialLessons(eng::Engine& engine, bool replay) {
    TutorialProgress& p = TutorialProgress::Get(engine);
    p.offer = TutorialProgress::Offer::Lessons;
    // The object may survive from an earlier run, whose finished phases must not count.
    p.played[0] = p.played[1] = p.played[2] = false;
    p.replay = replay;
    engine.LoadScene("Phase1");
}

void SkipTutorialLessons(eng::Engine& engine) {
    TutorialProgress& p = TutorialProgress::Get(engine);
    // played stays as it is: lessons finished before the skip still count.
    p.offer = TutorialProgress::Offer::Skipped;
    engine.LoadScene("Phase4");
}

}  // namespace gg
