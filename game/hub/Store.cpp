/*
 * Holds the process-wide state behind the shop: the pointer to the installed store and the list of
 * products. Both live in function-local statics that the static methods of Store and ShopCatalogue
 * reach by reference. A table of names converts failure reasons to text and back. Nothing here
 * locks, so loading and installing must not overlap with lookups from another thread.
 */
#include "game/hub/Store.h"

#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/FileText.h"
#include "model/JsonText.h"

namespace gg {

namespace {

// Name and ParseFailureReason both search this table. A new enumerator needs a row here and a
// larger array size; without its row, Name gives "Unknown" for it.
constexpr std::array<std::pair<PurchaseFailureReason, const char*>, 8> kReasons = {{
    {PurchaseFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {PurchaseFailureReason::ExistingPurchasePending, "ExistingPurchasePending"},
    {PurchaseFailureReason::ProductUnavailable, "ProductUnavailable"},
    {PurchaseFailureReason::SignatureInvalid, "SignatureInvalid"},
    {PurchaseFailureReason::UserCancelled, "UserCancelled"},
    {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
    {PurchaseFailureReason::DuplicateTransaction, "DuplicateTransaction"},
    {PurchaseFailureReason::Unknown, "Unknown"},
}};

Store*& Installed() {
    static Store* store = nullptr;
    return store;
}

std::vector<ShopItem>& Catalogue() {
    static std::vector<ShopItem> items;
    return items;
}

}  // namespace

std::string Name(PurchaseFailureReason reason) {
    for (const auto& [r, name] : kReasons) {
        if (r == reason) return name;
    }
    return "Unknown";
}

PurchaseFailureReason ParseFailureReason(const std::string& name) {
    for (const auto& [r, n] : kReasons) {
        if (name == n) return r;
    }
    return PurchaseFailureReason::Unknown;
}

Store* Store::Current() {
    return Installed();
}

// The pointer is not owned: replacing a store does not delete it, and whoever installed it must
// uninstall it before destroying it.
void Store::Install(Store* store) {
    Installed() = store;
}

void Store::Uninstall(Store* store) {
    // With A installed and then B, a late Uninstall(A) leaves B in place.
    if (Installed() == store) Installed() = nullptr;
}

bool ShopCatalogue::LoadFile(const std::string& path, std::string* error) {
    const auto text = eng::ReadFileText(path, error);
    if (!text) return false;
    return LoadText(*text, error);
}

bool ShopCatalogue::LoadText(const std::string& json, std::string* error) {
    const auto doc = ParseJsonOrDiscarded(json);
    const auto fail = [error](const std::string& why) {
        if (error) *error = "shop products: " + why;
        return false;
    };
    // A discarded parse result is not an object, so it is turned down here as well. The contains
    // test must precede the [] access, which on a const json requires the key to exist.
    if (!doc.is_object() || !doc.contains("products") || !doc["products"].is_array()) {
        return fail("expected {\"products\": [...]}");
    }
    std::vector<ShopItem> items;
    for (const auto& p : doc["products"]) {
        // One bad entry rejects the whole text: diamonds given as "60" or 60.5 fails, 60 passes.
        if (!p.is_object() || !p.contains("productId") || !p["productId"].is_string() ||
            !p.contains("diamonds") || !p["diamonds"].is_number_integer() || !p.contains("price") ||
            !p["price"].is_string()) {
            return fail("each product has a text productId, an integer diamonds and a text price");
        }
        items.push_back({p["productId"].get<std::string>(), p["diamonds"].get<int>(),
                         p["price"].get<std::string>()});
    }
    // Replaced only after every entry has passed, so a failed load keeps the earlier products. An
    // empty products array is accepted and empties the shop.
    Catalogue() = std::move(items);
    return true;
}

const std::vector<ShopItem>& ShopCatalogue::Items() {
    return Catalogue();
}

int ShopCatalogue::DiamondsOf(const std::string& productId) {
    // If an id is listed twice, the first entry wins, here and in PriceOf alike, so diamonds and
    // price come from the same entry.
    for (const ShopItem& item : Catalogue()) {
        if (item.productId == productId) return item.diamonds;
    }
    return 0;
}

std::string ShopCatalogue::PriceOf(const std::string& productId) {
    for (const ShopItem& item : Catalogue()) {
        if (item.productId == productId) return item.price;
    }
    return "";
}

}  // namespace gg
