#pragma once
// The primary pointer (a touch or the main mouse button) and the device's
// orientation. Hosts, tests and the simulator inject pointer events; they are
// applied at the start of the next frame, and each frame applies at most one press
// or release (moves before it included), so a press and a release injected
// together are seen on two consecutive frames, as real input would be.
#include <deque>
#include <functional>
#include <string>

#include "engine/Vector2.h"

namespace eng {

enum class DeviceOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    FaceUp,
    FaceDown
};

class Input {
public:
    // --- injection (screen pixels, origin bottom left) ---
    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(float x, float y);
    void SetDeviceOrientation(DeviceOrientation o) { deviceOrientation_ = o; }
    // Text typed into the focused input field, applied with the next frame.
    void TypeText(std::string text);
    bool hasQueuedEvents() const { return !queue_.empty(); }
    // Puts the pointer at a point, held or not, without a press, release or move this
    // frame (a recorded battle played back starts where the recording started).
    void RestorePointer(Vector2 position, bool held);
    // While set, the filter sees every injected event first and takes it (true) or lets it
    // through; a playback takes the host's pointer so that only the recording plays.
    enum class PointerKind { Down, Move, Up };
    void SetFilter(std::function<bool(PointerKind, Vector2)> filter) {
        filter_ = std::move(filter);
    }
    // Queues an event past the filter (the playback's own input).
    void QueueUnfiltered(PointerKind kind, float x, float y);
    void ClearQueue() { queue_.clear(); }

    // --- this frame ---
    bool pointerWentDown() const { return down_; }
    bool pointerHeld() const { return held_; }
    bool pointerWentUp() const { return up_; }
    bool pointerMoved() const { return moved_; }
    Vector2 pointerPosition() const { return position_; }
    Vector2 pointerDelta() const { return delta_; }
    // Where the pointer was before this frame's events.
    Vector2 pointerStart() const { return start_; }
    DeviceOrientation deviceOrientation() const { return deviceOrientation_; }
    std::string TakeTypedText();

    // --- static access to the running engine (button 0 is the primary pointer) ---
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static int touchCount();
    static DeviceOrientation GetDeviceOrientation();

    // Engine: applies the queued events of one frame.
    void BeginFrame();

private:
    enum class Kind { Down, Move, Up };
    struct Event {
        Kind kind;
        Vector2 position;
    };
    std::deque<Event> queue_;
    std::function<bool(PointerKind, Vector2)> filter_;
    std::string typed_;
    bool down_ = false, held_ = false, up_ = false, moved_ = false;
    Vector2 position_{};
    Vector2 start_{};
    Vector2 delta_{};
    DeviceOrientation deviceOrientation_ = DeviceOrientation::LandscapeLeft;
};

}  // namespace eng
