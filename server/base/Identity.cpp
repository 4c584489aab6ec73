#include "Identity.h"

#include "SignedToken.h"

namespace gg::server {

std::optional<PurchaseReceipt> DevStore::Verify(const std::string& receipt) const {
    const auto claims = VerifyToken(key_, "receipt", receipt);
    if (!claims) return std::nullopt;
    const auto id = claims->find("receiptId");
    const auto product = claims->find("productId");
    if (id == claims->end() || !id->is_string() || id->get<std::string>().empty()) {
        return std::nullopt;
    }
    if (product == claims->end() || !product->is_string()) return std::nullopt;
    std::string buyer;
    if (const auto player = claims->find("playerId"); player != claims->end()) {
        if (!player->is_string()) return std::nullopt;
        buyer = player->get<std::string>();
    }
    return PurchaseReceipt{id->get<std::string>(), product->get<std::string>(), buyer};
}

std::string MintDevReceipt(const std::string& key, const std::string& receiptId,
                           const std::string& productId, const std::string& playerId) {
    nlohmann::json claims = {{"receiptId", receiptId}, {"productId", productId}};
    if (!playerId.empty()) claims["playerId"] = playerId;
    return SignToken(key, "receipt", claims);
}

}  // namespace gg::server
