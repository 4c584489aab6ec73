/*
 * Turns the screen to the device's landscape side, and asks for a change only when the two differ.
 */
#include "platform/web/RotationDetector.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Screen.h"

namespace gg {

RotationDetector* RotationDetector::instance = nullptr;

void RotationDetector::Awake() {
    // Destroying the game object, not just this component, also removes whatever else sits on a
    // duplicate's object.
    if (instance && instance != this) {
        eng::Destroy(&gameObject());
        return;
    }
    instance = this;
    eng::DontDestroyOnLoad(&gameObject());
}

void RotationDetector::Update(float /*dt*/) {
    if (instance != this) return;
    const eng::DeviceOrientation device = eng::Input::GetDeviceOrientation();
    const eng::ScreenOrientation screen = eng::Screen::GetOrientation();
    // Portrait or flat readings match neither branch, so the screen keeps its last side.
    if (device == eng::DeviceOrientation::LandscapeLeft &&
        screen != eng::ScreenOrientation::LandscapeLeft) {
        eng::Screen::SetScreenOrientation(eng::ScreenOrientation::LandscapeLeft);
    } else if (device == eng::DeviceOrientation::LandscapeRight &&
               screen != eng::ScreenOrientation::LandscapeRight) {
        eng::Screen::SetScreenOrientation(eng::ScreenOrientation::LandscapeRight);
    }
}

// A duplicate being destroyed must leave the surviving detector registered.
void RotationDetector::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace gg
