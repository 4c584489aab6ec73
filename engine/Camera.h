#pragma once
// A camera: its object's transform gives position and look direction (+z of its
// rotation). Screen points are in pixels with the origin at the bottom left.
#include "engine/Component.h"
#include "engine/Physics.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace eng {

class Camera : public Component {
public:
    Camera() { SkipUpdates(); }
    float fieldOfView = 60;  // vertical, degrees (perspective)
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // The ray from the camera through a screen point (pixels).
    Ray ScreenPointToRay(const Vector2& screenPoint) const;
    // x, y: pixels; z: distance in front of the camera along its look direction
    // (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screenPointAndDepth) const;

    // The first active camera whose object is tagged "MainCamera"; nullptr if none.
    static Camera* main();
};

}  // namespace eng
