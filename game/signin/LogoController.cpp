/*
 * Awake creates the click effect, asks for 60 frames per second and schedules the change to the
 * main scene; Update keeps the effect running.
 */
#include "game/signin/LogoController.h"

#include "client/ui/ClickEffect.h"
#include "model/Utils.h"
#include "engine/Engine.h"
#include "engine/Time.h"

namespace gg {

void LogoController::Awake() {
    clickEffect = ClickEffect::Create();
    eng::Time::SetTargetFrameRate(60);
    StartSequence().Wait(logoSeconds).Then([this] { engine().LoadScene(Utils::mainScene); });
}

void LogoController::Update(float /*dt*/) {
    ClickEffect::Run(clickEffect);
}

}  // namespace gg
