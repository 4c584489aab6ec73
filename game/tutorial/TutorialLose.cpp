/*
 * Counts the time a loss display has been up and, once that passes loseSeconds, sets the phase
 * flag for its stage and destroys its own object.
 */
#include "game/tutorial/TutorialLose.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/tutorial/Phase4Controller.h"
#include "game/tutorial/TutorialSettings.h"

namespace gg {

void TutorialLose::Update(float dt) {
    if (gameObject().isDestroying()) return;
    time += dt;
    if (time <= TutorialSettings::Current().loseSeconds) return;
    if (Phase4Controller* p = phase4Controller.get()) {
        if (stage == 1) p->isShowLose1 = true;
        if (stage == 2) p->isShowLose2 = true;
    }
    engine().Destroy(&gameObject());
}

}  // namespace gg
