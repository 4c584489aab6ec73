#pragma once
// Frames the battle board for the screen it is shown on: the camera keeps the
// position the battle gives it and turns its pitch and field of view so that the
// whole board is inside the screen and the three lanes, the gems and the
// entrance lie between the card bar and the top controls, at any landscape
// aspect ratio. It frames again whenever the screen size changes.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Vector3.h"

namespace eng {
class Camera;
}

namespace gg {

struct BoardFrame {
    // World extents (x across the rows, z along the lanes) of what must be seen.
    float boardFarX = -2.5f, boardNearX = 2.5f;    // all five rows
    float boardLeftZ = -4.5f, boardRightZ = 5.5f;  // all ten columns
    float lanesNearX = 0.5f;                       // the near edge of the third lane
    float lanesLeftZ = -5.6f, lanesRightZ = 6.4f;  // the gems' far side, the entrance
    float standingHeight = 1.0f;                   // units standing in the far lane
    float marginPx = 4.0f;
    float yawDeg = -90.0f;
};

class BattleCameraFit : public eng::Component {
public:
    BoardFrame frame;
    // The lanes are kept above the top of `bottomBar` and below the bottom of
    // `topBar` (either may be unset: then the screen's edge counts).
    eng::Ref<eng::GameObject> bottomBar;
    eng::Ref<eng::GameObject> topBar;

    void Awake() override;
    void Update(float dt) override;

    // Frames the camera now; false when no pitch and field of view could meet
    // the lane band (the whole board is then still kept on the screen).
    bool Fit();
    float pitchDeg() const { return pitch_; }
    float fieldOfViewDeg() const { return fov_; }

private:
    bool Fits(eng::Camera& cam, float pitch, float fov, bool withBand, float bandLow,
              float bandHigh) const;

    eng::Vector3 rest_{};
    int width_ = 0, height_ = 0;
    float pitch_ = 0, fov_ = 0;
};

}  // namespace gg
