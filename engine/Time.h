#pragma once
// The clock of the running engine. Frames are fixed 60 Hz steps; deltaTime is
// that step times the time scale, so a time scale of 0 freezes game time, every
// timer and every timed sequence. Unscaled values keep running.

namespace eng {

struct TimeState {
    float deltaTime = 0;          // scaled seconds of this frame
    float unscaledDeltaTime = 0;  // 1/60 every frame
    double time = 0;              // scaled seconds since the engine started
    double unscaledTime = 0;
    long long frameCount = 0;  // frames stepped so far (the running frame included)
    float timeScale = 1;
    int targetFrameRate = 60;  // a request for hosts; the step stays 1/60 s
};

// Static access to the running engine's clock (Engine::Current()).
class Time {
public:
    static constexpr float fixedDeltaTime = 1.0f / 60.0f;

    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static long long frameCount();
    static float timeScale();
    // Negative values count as 0.
    static void SetTimeScale(float scale);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace eng
