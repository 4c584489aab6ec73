#pragma once
// The pictures of a character card (the avatar card rule): element base, kind
// badge, character and stars, each an asset path built from the enumeration
// names ("Card/FireBase", "Card/Type/Horse", "Card/Character/Horse" or
// "ExternalCharacter/<path>", "Card/star3").
#include <string>

#include "engine/Image.h"
#include "engine/Object.h"

namespace gg {

struct CardPictures {
    std::string attribute, type, character, star;
};

// chessType and chessAttribute are the enumerations' integer values; values
// outside them give the names ChessUtils gives them.
CardPictures CardPicturesOf(int chessType, int chessAttribute, int star,
                            const std::string& externalPath);

// Sets one picture when the image exists.
inline void SetSprite(const eng::Ref<eng::Image>& image, const std::string& sprite) {
    if (eng::Image* i = image.get()) i->sprite = sprite;
}

}  // namespace gg
