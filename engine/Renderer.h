#pragma once
// What a world object looks like: a sprite/model descriptor, a list of materials
// (replaceable at run time, e.g. a burning enemy's fire look) and a colour. The
// engine turns every visible renderer into an item of the draw list.
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vector3.h"

namespace eng {

class Renderer : public Component {
public:
    Renderer() { SkipUpdates(); }
    explicit Renderer(std::string spritePath) : sprite(std::move(spritePath)) { SkipUpdates(); }

    std::string sprite;                  // descriptor path ("Enemy/Model/Enemy003")
    std::vector<std::string> materials;  // material asset paths
    Color color{};
    Vector3 size{1, 1, 1};  // world units before the object's scale
    int sortingOrder = 0;
    bool visible = true;

    const std::string& material() const;
    void SetMaterial(std::string path);
};

class MeshRenderer : public Renderer {
public:
    using Renderer::Renderer;
};

class SkinnedMeshRenderer : public Renderer {
public:
    using Renderer::Renderer;
};

class SpriteRenderer : public Renderer {
public:
    using Renderer::Renderer;
};

}  // namespace eng
