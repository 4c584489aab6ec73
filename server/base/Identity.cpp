/*
 * Makes and checks the development sign-in tokens and purchase receipts, both signed through
 * SignToken and read back through VerifyToken. Each mint function has a matching check that must
 * use the same key, purpose string and claim names. The checks test the signature first, then the
 * presence and type of each claim before its value, and answer nothing on the first failure.
 */
#include "Identity.h"

#include "SignedToken.h"

namespace gg::server {

namespace {

// Minting and checking both build the purpose here, so the two sides agree on it for each
// provider.
std::string IdentityPurpose(const std::string& provider) {
    return "identity:" + provider;
}

}  // namespace

std::optional<std::string> DevIdentityProvider::VerifySubject(const std::string& provider,
                                                              const std::string& credential,
                                                              int64_t now) const {
    const auto claims = VerifyToken(key_, IdentityPurpose(provider), credential);
    if (!claims) return std::nullopt;
    const auto aud = claims->find("aud");
    const auto sub = claims->find("sub");
    const auto exp = claims->find("exp");
    if (aud == claims->end() || !aud->is_string() || aud->get<std::string>() != provider) {
        return std::nullopt;
    }
    if (sub == claims->end() || !sub->is_string() || sub->get<std::string>().empty()) {
        return std::nullopt;
    }
    // The end second is already too late: exp 1000 passes at now 999 and fails at now 1000. A
    // fractional exp is refused.
    if (exp == claims->end() || !exp->is_number_integer() || exp->get<int64_t>() <= now) {
        return std::nullopt;
    }
    return sub->get<std::string>();
}

std::string MintDevIdentityToken(const std::string& key, const std::string& provider,
                                 const std::string& subject, int64_t expiresAt) {
    return SignToken(key, IdentityPurpose(provider),
                     {{"aud", provider}, {"sub", subject}, {"exp", expiresAt}});
}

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
    // A missing buyer is allowed and stays empty, but a playerId of another type refuses the whole
    // receipt instead of counting as no buyer.
    if (const auto player = claims->find("playerId"); player != claims->end()) {
        if (!player->is_string()) return std::nullopt;
        buyer = player->get<std::string>();
    }
    return PurchaseReceipt{id->get<std::string>(), product->get<std::string>(), buyer};
}

std::string MintDevReceipt(const std::string& key, const std::string& receiptId,
                           const std::string& productId, const std::string& playerId) {
    nlohmann::json claims = {{"receiptId", receiptId}, {"productId", productId}};
    // The claim is left out for an empty id, which Verify reads back as an empty playerId.
    if (!playerId.empty()) claims["playerId"] = playerId;
    return SignToken(key, "receipt", claims);
}

}  // namespace gg::server
