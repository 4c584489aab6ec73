/*
 * Treats the first entry of the materials list as the renderer's main material.
 */
#include "engine/Renderer.h"

namespace eng {

const std::string& Renderer::material() const {
    // Static, so the returned reference stays valid when the list is empty.
    static const std::string none;
    return materials.empty() ? none : materials.front();
}

void Renderer::SetMaterial(std::string path) {
    if (materials.empty()) {
        materials.push_back(std::move(path));
    } else {
        // Replaces the first entry only; further materials stay.
        materials.front() = std::move(path);
    }
}

}  // namespace eng
