#pragma once
// The screen: size in pixels and the orientation the game is shown in.
#include "engine/Input.h"

namespace eng {

enum class ScreenOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation
};

class Screen {
public:
    Screen(int width, int height) : width_(width), height_(height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // The host reports a new size (the interface layout follows).
    void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    ScreenOrientation orientation() const { return orientation_; }
    void SetOrientation(ScreenOrientation o) { orientation_ = o; }

    // Static access to the running engine.
    static int Width();
    static int Height();
    static ScreenOrientation GetOrientation();
    static void SetScreenOrientation(ScreenOrientation o);

private:
    int width_;
    int height_;
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
};

}  // namespace eng
