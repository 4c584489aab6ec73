#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace gg::server {

// Checks a sign-in credential of a social provider ("facebook", "google", "apple") and gives
// the provider's stable id of the person. A credential that does not hold, or that cannot be
// checked because the provider does not answer, throws CredentialRefused.
class IdentityProvider {
public:
    virtual ~IdentityProvider() = default;
    virtual std::string VerifySubject(const std::string& provider, const std::string& credential,
                                      int64_t now) const = 0;
};

// Why a credential was refused: a short text for the player and the full reason for the log.
// providerUnavailable: the provider could not be asked (down, or answering nonsense).
class CredentialRefused : public std::runtime_error {
public:
    CredentialRefused(std::string message, const std::string& details,
                      bool providerUnavailable = false)
        : std::runtime_error(details),
          message_(std::move(message)),
          providerUnavailable_(providerUnavailable) {}
    const std::string& Message() const { return message_; }
    bool ProviderUnavailable() const { return providerUnavailable_; }

private:
    std::string message_;
    bool providerUnavailable_;
};

struct PurchaseReceipt {
    std::string receiptId;
    std::string productId;
    std::string playerId;  // the buyer: the player the store sold to
};

// Checks a store's purchase receipt. A receipt names its product and its buyer; a verifier
// gives nothing for a receipt that does not hold or names no buyer.
class ReceiptVerifier {
public:
    virtual ~ReceiptVerifier() = default;
    virtual std::optional<PurchaseReceipt> Verify(const std::string& receipt) const = 0;
};

// The development store: receipts are tokens signed with the configured store key, with the
// claims "receiptId", "productId" and "playerId" (the buyer, the signed-in player who
// checked out). It verifies its receipts always; it sells (Checkout) only when the settings
// turn it on.
class DevStore : public ReceiptVerifier {
public:
    explicit DevStore(std::string key) : key_(std::move(key)) {}
    std::optional<PurchaseReceipt> Verify(const std::string& receipt) const override;
    // A signed receipt of one test purchase of `productId` by `playerId`, with a fresh
    // random receipt id.
    std::string Checkout(const std::string& productId, const std::string& playerId) const;

private:
    std::string key_;
};

std::string MintDevReceipt(const std::string& key, const std::string& receiptId,
                           const std::string& productId, const std::string& playerId);

}  // namespace gg::server
