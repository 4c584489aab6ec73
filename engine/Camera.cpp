/*
 * Converts between screen pixels and world space through normalised view coordinates, -1 to 1
 * across the screen with 0 at its centre. Each conversion reads the screen size and field of view
 * afresh, then scales by the orthographic size or, in perspective, by depth.
 */
#include "engine/Camera.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Mathf.h"
#include "engine/Screen.h"

namespace eng {

namespace {
struct View {
    float w, h, aspect, tanHalf;
};
View ViewOf(const Camera& cam) {
    const Screen& s = cam.engine().screen();
    View v;
    v.w = static_cast<float>(s.width());
    v.h = static_cast<float>(s.height());
    v.aspect = v.w / v.h;
    v.tanHalf = std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
    return v;
}
}  // namespace

Ray Camera::ScreenPointToRay(const Vector2& p) const {
    View v = ViewOf(*this);
    // On a screen 1920 wide, pixel 1440 gives 2 * 1440 / 1920 - 1 = 0.5, halfway from the centre
    // to the right edge.
    float nx = 2.0f * p.x / v.w - 1.0f;
    float ny = 2.0f * p.y / v.h - 1.0f;
    const Transform& t = transform();
    Quaternion rot = t.rotation();
    Vector3 pos = t.position();
    if (orthographic) {
        Vector3 local{nx * orthographicSize * v.aspect, ny * orthographicSize, nearClipPlane};
        return Ray{pos + rot * local, (rot * Vector3::forward()).normalized()};
    }
    Vector3 dirLocal{nx * v.tanHalf * v.aspect, ny * v.tanHalf, 1.0f};
    // dirLocal has z = 1, so multiplying by nearClipPlane puts the origin exactly on the near
    // plane; normalising it first would shorten that depth for points off the centre.
    Vector3 origin = pos + rot * (dirLocal * nearClipPlane);
    return Ray{origin, (rot * dirLocal).normalized()};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    View v = ViewOf(*this);
    const Transform& t = transform();
    Vector3 local = Quaternion::Inverse(t.rotation()) * (world - t.position());
    float nx, ny;
    if (orthographic) {
        nx = local.x / (orthographicSize * v.aspect);
        ny = local.y / orthographicSize;
    } else {
        // Keeps a point in the camera's own plane from dividing by zero. The returned z is still
        // the unadjusted depth.
        float z = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
        nx = local.x / (z * v.tanHalf * v.aspect);
        ny = local.y / (z * v.tanHalf);
    }
    return {(nx + 1.0f) * 0.5f * v.w, (ny + 1.0f) * 0.5f * v.h, local.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& p) const {
    View v = ViewOf(*this);
    float nx = 2.0f * p.x / v.w - 1.0f;
    float ny = 2.0f * p.y / v.h - 1.0f;
    const Transform& t = transform();
    Vector3 local;
    if (orthographic) {
        local = {nx * orthographicSize * v.aspect, ny * orthographicSize, p.z};
    } else {
        local = {nx * v.tanHalf * v.aspect * p.z, ny * v.tanHalf * p.z, p.z};
    }
    return t.position() + t.rotation() * local;
}

// Gives nullptr when no engine is current, and passes over tagged objects whose camera is missing
// or disabled.
Camera* Camera::main() {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    for (GameObject* o : e->FindGameObjectsWithTag("MainCamera")) {
        Camera* c = o->GetComponent<Camera>();
        if (c && c->enabled()) return c;
    }
    return nullptr;
}

}  // namespace eng
