/*
 * Walks an object tree from the top down, handing each child the text colour of the nearest
 * surface above it, and recolours or enlarges texts on the way. The same walk serves a finished
 * tree and, through a wrapped factory, the objects that a registered template builds.
 */
#include "game/scenes/menus/TextColours.h"

#include <optional>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Transform.h"

namespace gg::menus {

namespace {

// onSurface is passed by value, so an image changes the colour for its own subtree but not for its
// siblings.
void Colour(const eng::Assets& assets, eng::GameObject& o, std::optional<eng::Color> onSurface) {
    if (const auto* image = o.GetComponent<eng::Image>()) {
        // An image without a sprite is no surface; the inherited colour stays in force.
        if (!image->sprite.empty()) {
            const std::string key = std::string(kTextOnPrefix) + image->sprite;
            const eng::MaterialDescriptor* m = assets.GetMaterial(key);
            // Another image is another surface: its own colour, or none.
            onSurface = m ? std::optional<eng::Color>(m->color) : std::nullopt;
        }
    }
    for (eng::Text* t : o.GetComponents<eng::Text>()) {
        if (onSurface) t->color = *onSurface;
        if (t->fontSize < kSmallestFont) t->fontSize = kSmallestFont;
    }
    for (eng::Transform* child : o.transform().children()) {
        Colour(assets, child->gameObject(), onSurface);
    }
}

}  // namespace

void ColourTextsBySurface(eng::GameObject& root) {
    Colour(root.engine().assets(), root, std::nullopt);
}

void ColourTemplateTexts(eng::Engine& engine, const std::string& path) {
    eng::TemplateDescriptor descriptor;
    const eng::TemplateFactory* found = engine.assets().FindFactory(path, descriptor);
    if (!found) return;
    // A copy, because registering under the same path may replace the factory that found points
    // to.
    eng::TemplateFactory original = *found;
    engine.assets().RegisterTemplate(
        path, [original](eng::Engine& e, const eng::TemplateDescriptor& d) -> eng::GameObject* {
            eng::GameObject* root = original(e, d);
            if (root) ColourTextsBySurface(*root);
            return root;
        });
}

}  // namespace gg::menus
