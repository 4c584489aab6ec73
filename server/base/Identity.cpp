#include "Identity.h"

#include "Crypto.h"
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
    const auto player = claims->find("playerId");
    if (player == claims->end() || !player->is_string() || player->get<std::string>().empty()) {
        return std::nullopt;
    }
    return PurchaseReceipt{id->get<std::string>(), product->get<std::string>(),
                           player->get<std::string>()};
}

std::string DevStore::Checkout(const std::string& productId, const std::string& playerId) const {
    return MintDevReceipt(key_, "dev-" + RandomHex(16), productId, playerId);
}

std::string MintDevReceipt(const std::string& key, const std::string& receiptId,
                           const std::string& productId, const std::string& playerId) {
    return SignToken(key, "receipt",
                     {{"receiptId", receiptId}, {"productId", productId}, {"playerId", playerId}});
}

}  // namespace gg::server
