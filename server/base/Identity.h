#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gg::server {

// Checks a sign-in credential of a social provider ("facebook", "google", "apple") and gives
// the provider's stable id of the person, or nothing when the credential does not hold.
class IdentityProvider {
public:
    virtual ~IdentityProvider() = default;
    virtual std::optional<std::string> VerifySubject(const std::string& provider,
                                                     const std::string& credential,
                                                     int64_t now) const = 0;
};

// The development identity provider: credentials are tokens signed with the configured key
// (see SignedToken.h) whose claims name the provider ("aud"), the person ("sub") and the end
// of validity ("exp", Unix seconds).
class DevIdentityProvider : public IdentityProvider {
public:
    explicit DevIdentityProvider(std::string key) : key_(std::move(key)) {}
    std::optional<std::string> VerifySubject(const std::string& provider,
                                             const std::string& credential,
                                             int64_t now) const override;

private:
    std::string key_;
};

std::string MintDevIdentityToken(const std::string& key, const std::string& provider,
                                 const std::string& subject, int64_t expiresAt);

struct PurchaseReceipt {
    std::string receiptId;
    std::string productId;
    std::string playerId;  // the buyer the store was told, when it was told one
};

// Checks a store's purchase receipt.
class ReceiptVerifier {
public:
    virtual ~ReceiptVerifier() = default;
    virtual std::optional<PurchaseReceipt> Verify(const std::string& receipt) const = 0;
};

// The development store: receipts are tokens signed with the configured store key, with the
// claims "receiptId", "productId" and optionally "playerId" (the buyer's player id, which
// the game hands the store as its account id; such a receipt credits that player only).
class DevStore : public ReceiptVerifier {
public:
    explicit DevStore(std::string key) : key_(std::move(key)) {}
    std::optional<PurchaseReceipt> Verify(const std::string& receipt) const override;

private:
    std::string key_;
};

std::string MintDevReceipt(const std::string& key, const std::string& receiptId,
                           const std::string& productId, const std::string& playerId = "");

}  // namespace gg::server
