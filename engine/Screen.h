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
    // The host reports a new size (the interface layout follows, unless the size is pinned).
    void SetSize(int width, int height) {
        hostWidth_ = width > 0 ? width : 1;
        hostHeight_ = height > 0 ? height : 1;
        if (pinned_) return;
        width_ = hostWidth_;
        height_ = hostHeight_;
    }
    // Holds the layout at a size whatever the host's window (a battle played back on the
    // window it was recorded on; the host scales the picture to its own).
    void Pin(int width, int height) {
        if (!pinned_) {
            hostWidth_ = width_;
            hostHeight_ = height_;
        }
        pinned_ = true;
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    void Unpin() {
        if (!pinned_) return;
        pinned_ = false;
        width_ = hostWidth_;
        height_ = hostHeight_;
    }
    int hostWidth() const { return pinned_ ? hostWidth_ : width_; }
    int hostHeight() const { return pinned_ ? hostHeight_ : height_; }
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
    int hostWidth_ = 1, hostHeight_ = 1;
    bool pinned_ = false;
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
};

}  // namespace eng
