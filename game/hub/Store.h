#pragma once
// The game's side of a store that sells diamonds: whether it can sell here,
// and one purchase at a time that ends in a receipt or a failure reason. The
// browser has no device store; the development store (DevelopmentStore.h)
// stands in where the server's settings turn it on. A device store's layer
// would implement the same interface.
#include <functional>
#include <string>
#include <vector>

namespace gg {

// A completed purchase: the product and the store's receipt, which the backend
// verifies before it credits anything.
struct StoreProduct {
    std::string id;
    std::string receipt;
};

// The failure reasons as stores name them.
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

std::string Name(PurchaseFailureReason reason);
// The reason of a store's name; Unknown for a name the game does not know.
PurchaseFailureReason ParseFailureReason(const std::string& name);

class Store {
public:
    using Availability = std::function<void(bool available)>;
    using Purchased = std::function<void(const StoreProduct& product)>;
    // The store's reason as it names it (it may be one the game does not know).
    using Failed = std::function<void(const StoreProduct& product, const std::string& reason)>;

    virtual ~Store() = default;
    virtual void CheckAvailable(Availability answer) = 0;
    // price: what the shop shows for the product.
    virtual void Purchase(const std::string& productId, const std::string& price,
                          Purchased onPurchased, Failed onFailed) = 0;

    // The store the shop uses; nullptr: none, purchases are not available.
    static Store* Current();
    static void Install(Store* store);
    // Uninstalls `store` when it is the current one.
    static void Uninstall(Store* store);
};

// The shop's products (content/ui/shop.json): id, diamonds, price text.
struct ShopItem {
    std::string productId;
    int diamonds = 0;
    std::string price;
};

class ShopCatalogue {
public:
    static bool LoadFile(const std::string& path, std::string* error = nullptr);
    static bool LoadText(const std::string& json, std::string* error = nullptr);
    static const std::vector<ShopItem>& Items();
    // The diamonds of a product id (exact, case-sensitive); 0 for any other id.
    static int DiamondsOf(const std::string& productId);
    static std::string PriceOf(const std::string& productId);
};

}  // namespace gg
