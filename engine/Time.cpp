/*
 * Reads and writes the clock state of whichever engine is current at the call.
 */
#include "engine/Time.h"

#include "engine/Engine.h"

namespace eng {

float Time::deltaTime() {
    return Engine::Current().time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::Current().time().unscaledDeltaTime;
}
// Narrowed from double: past 262144 s, neighbouring floats lie 1/32 s apart, more than one 1/60 s
// frame.
float Time::time() {
    return static_cast<float>(Engine::Current().time().time);
}
float Time::unscaledTime() {
    return static_cast<float>(Engine::Current().time().unscaledTime);
}
long long Time::frameCount() {
    return Engine::Current().time().frameCount;
}
float Time::timeScale() {
    return Engine::Current().time().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Written so that NaN also becomes 0.
    Engine::Current().time().timeScale = scale > 0 ? scale : 0;
}
int Time::targetFrameRate() {
    return Engine::Current().time().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    Engine::Current().time().targetFrameRate = fps;
}

}  // namespace eng
