/*
 * Forwards the static screen calls to the screen object of the engine that is current at the
 * moment of each call.
 */
#include "engine/Screen.h"

#include "engine/Engine.h"

namespace eng {

int Screen::Width() {
    return Engine::Current().screen().width();
}
int Screen::Height() {
    return Engine::Current().screen().height();
}
ScreenOrientation Screen::GetOrientation() {
    return Engine::Current().screen().orientation();
}
void Screen::SetScreenOrientation(ScreenOrientation o) {
    Engine::Current().screen().SetOrientation(o);
}

}  // namespace eng
