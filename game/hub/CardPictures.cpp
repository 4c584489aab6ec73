/*
 * Joins fixed folders with enumeration names and does not check that a picture exists. Each path
 * uses only its own inputs, so a caller after one picture can pass zeros for the rest.
 */
#include "game/hub/CardPictures.h"

#include "model/ChessUtils.h"

namespace gg {

CardPictures CardPicturesOf(int chessType, int chessAttribute, int star,
                            const std::string& externalPath) {
    using CU = ChessUtils;
    const auto kind = static_cast<CU::ChessType>(chessType);
    const auto element = static_cast<CU::ChessAttribute>(chessAttribute);
    CardPictures p;
    p.attribute = "Card/" + CU::Name(element) + "Base";
    p.type = "Card/Type/" + CU::Name(kind);
    // An external path replaces only the character picture; the kind badge still follows
    // chessType.
    p.character = externalPath.empty() ? "Card/Character/" + CU::Name(kind)
                                       : "ExternalCharacter/" + externalPath;
    p.star = "Card/star" + std::to_string(star);
    return p;
}

}  // namespace gg
