/*
 * Finds the framing by trial: Fits poses the real camera, projects the board's key points to
 * pixels and checks them against the allowed boxes, while Fit searches for the pitch whose field
 * of view can be narrowest. Update starts a new search only when the screen size differs from the
 * one Fit last recorded.
 */
#include "game/scenes/BattleCameraFit.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Quaternion.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"

namespace gg {

namespace {

constexpr float MinPitch = 35, MaxPitch = 85, MinFov = 10, MaxFov = 130;

struct Box {
    float x0, y0, x1, y1;
    bool Holds(const eng::Vector3& s) const {
        // A point behind the camera can still project to plausible x and y, so its depth has to be
        // positive.
        return s.z > 0 && s.x >= x0 && s.x <= x1 && s.y >= y0 && s.y <= y1;
    }
};

}  // namespace

void BattleCameraFit::Awake() {
    // Taken before the first framing, which is computed from this position.
    rest_ = transform().position();
    Fit();
}

void BattleCameraFit::Update(float) {
    const eng::Screen& screen = engine().screen();
    if (screen.width() != width_ || screen.height() != height_) Fit();
}

// Leaves the camera at the pitch and field of view it tried, so Fit has to set the final pose
// afterwards.
bool BattleCameraFit::Fits(eng::Camera& cam, float pitch, float fov, bool withBand, float bandLow,
                           float bandHigh) const {
    cam.transform().SetRotation(eng::Quaternion::Euler(pitch, frame.yawDeg, 0));
    cam.fieldOfView = fov;
    const float m = frame.marginPx;
    const Box screen{m, m, static_cast<float>(width_) - m, static_cast<float>(height_) - m};
    // A bar whose top is at 165 puts the lower limit at 169 with a margin of 4. Without the band
    // this box equals the screen box.
    const Box band{m, withBand ? bandLow + m : m, static_cast<float>(width_) - m,
                   withBand ? bandHigh - m : static_cast<float>(height_) - m};
    const float boardX[2] = {frame.boardFarX, frame.boardNearX};
    const float boardZ[2] = {frame.boardLeftZ, frame.boardRightZ};
    for (float x : boardX) {
        for (float z : boardZ) {
            if (!screen.Holds(cam.WorldToScreenPoint({x, 0, z}))) return false;
        }
    }
    const float laneX[2] = {frame.boardFarX, frame.lanesNearX};
    const float laneZ[2] = {frame.lanesLeftZ, frame.lanesRightZ};
    for (float x : laneX) {
        for (float z : laneZ) {
            if (!band.Holds(cam.WorldToScreenPoint({x, 0, z}))) return false;
        }
    }
    // Units standing in the far lane keep their heads on the screen.
    for (float z : laneZ) {
        if (!band.Holds(cam.WorldToScreenPoint({frame.boardFarX, frame.standingHeight, z}))) {
            return false;
        }
    }
    return true;
}

bool BattleCameraFit::Fit() {
    auto* cam = gameObject().GetComponent<eng::Camera>();
    const eng::Screen& screen = engine().screen();
    // Recorded before the camera check, so that Update does not call Fit each frame when there is
    // no camera.
    width_ = screen.width();
    height_ = screen.height();
    if (!cam) return false;
    float bandLow = 0, bandHigh = static_cast<float>(height_);
    if (eng::GameObject* b = bottomBar.get()) {
        if (eng::RectTransform* rt = b->rectTransform()) {
            const eng::Rect r = rt->screenRect();
            // Screen y grows upwards: the band starts at the top of the bottom bar and ends at the
            // lower edge of the top bar.
            bandLow = r.y + r.height;
        }
    }
    if (eng::GameObject* t = topBar.get()) {
        if (eng::RectTransform* rt = t->rectTransform()) bandHigh = rt->screenRect().y;
    }
    // The battle moves the camera (zoom); framing is done from its resting place.
    const eng::Vector3 now = transform().position();
    transform().SetPosition(rest_);
    // For each pitch, the narrowest field of view that holds everything; the
    // pitch with the narrowest one shows the board largest.
    auto narrowest = [&](float pitch, bool withBand) {
        // If even the widest view fails, narrower ones are not tried; MaxFov + 1 marks the pitch
        // as unusable.
        if (!Fits(*cam, pitch, MaxFov, withBand, bandLow, bandHigh)) return MaxFov + 1;
        float lo = MinFov, hi = MaxFov;
        // Halving relies on a wider view holding whatever a narrower one holds. hi is always a
        // value that fits, so it is the one returned; 24 halvings of 120 degrees leave an error
        // below 0.00001.
        for (int i = 0; i < 24; ++i) {
            const float mid = (lo + hi) * 0.5f;
            (Fits(*cam, pitch, mid, withBand, bandLow, bandHigh) ? hi : lo) = mid;
        }
        return hi;
    };
    bool banded = true;
    float bestPitch = 0, bestFov = MaxFov + 1;
    // The second pass, without the band, runs only when no pitch could meet it.
    for (int pass = 0; pass < 2 && bestFov > MaxFov; ++pass) {
        banded = pass == 0;
        for (float p = MinPitch; p <= MaxPitch; p += 1.0f) {
            const float f = narrowest(p, banded);
            if (f < bestFov) {
                bestFov = f;
                bestPitch = p;
            }
        }
    }
    if (bestFov <= MaxFov) {
        const float coarse = bestPitch;
        // Refines in tenths of a degree around the best whole pitch: 50 is searched from 49 to 51.
        // The coarse result stays unless a narrower view is found.
        for (float p = coarse - 1.0f; p <= coarse + 1.0f; p += 0.1f) {
            const float f = narrowest(p, banded);
            if (f < bestFov) {
                bestFov = f;
                bestPitch = p;
            }
        }
    } else {
        // Nothing fits even without the band, so a fixed pitch with the widest view is used.
        bestPitch = 60;
        bestFov = MaxFov;
        banded = false;
    }
    pitch_ = bestPitch;
    fov_ = bestFov;
    cam->transform().SetRotation(eng::Quaternion::Euler(pitch_, frame.yawDeg, 0));
    cam->fieldOfView = fov_;
    // Gives back the battle's own position, so a zoom in progress is not disturbed.
    transform().SetPosition(now);
    return banded;
}

}  // namespace gg
