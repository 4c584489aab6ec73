#pragma once
// The shop panel: the diamond products with their prices, bought through the
// installed store (Store.h). A completed purchase's receipt goes to the
// backend, which credits the product's diamonds once; the shop shows the new
// balance. Where no store sells, the shop says purchases are not available.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/net/BackendError.h"
#include "client/net/BackendService.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "game/hub/HubRecords.h"
#include "game/hub/Store.h"

namespace gg {

class SaveManager;

class ShopController : public eng::Component {
public:
    using VirtualCurrency = gg::VirtualCurrency;

    eng::Ref<eng::GameObject> loading;
    eng::Ref<eng::Text> diamondText;
    // Set by the scene: the product buttons (named by product id), and the line
    // that says the store does not sell here.
    std::vector<eng::Ref<eng::Button>> productButtons;
    eng::Ref<eng::GameObject> unavailableText;
    SaveManager* saveManager = nullptr;  // found through "Main Camera"

    void Awake() override;
    // The panel opens: shows the balance and asks the store whether it sells here.
    void ShowShop(const std::string& diamonds);
    // A product button.
    void Buy(const std::string& productId);

    // The store's answers.
    void BuyProduct(const StoreProduct& product);
    void BuyProductFail(const StoreProduct& product, const std::string& purchaseFailureReason);
    void AddPlayerDiamond(int value);
    void OnAddPlayerDiamondSuccess(const CloudFunctionResult& result);
    void OnAddPlayerDiamondError(const BackendError& error);

    bool Buying() const { return buying_; }

private:
    void ShowAvailable(bool available);
    bool English() const;
    bool buying_ = false;  // from the tap until the backend answered or the store failed
    std::string receipt_;  // of the purchase being credited
};

}  // namespace gg
