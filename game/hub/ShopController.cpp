/*
 * Sells diamonds through the installed store and has the backend credit them. A tap runs Buy, the
 * store answers with BuyProduct or BuyProductFail, and a completed purchase goes on through
 * AddPlayerDiamond to one of the two backend answers. buying_ spans that whole path and holds off
 * further taps, while receipt_ carries the receipt from the store's answer to the backend's. The
 * store's callbacks hold a Ref to the panel and check it, so an answer that comes after the panel
 * is gone does nothing.
 */
#include "game/hub/ShopController.h"

#include "client/net/BackendCall.h"
#include "client/net/BackendService.h"
#include "client/net/Callbacks.h"
#include "client/net/CloudFunctions.h"
#include "client/net/ReadResult.h"
#include "client/settings/SaveManager.h"
#include "client/settings/Settings.h"
#include "client/ui/DialogController.h"
#include "client/ui/SoundsController.h"
#include "client/ui/UiTexts.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace gg {

void ShopController::Awake() {
    if (eng::GameObject* camera = engine().Find("Main Camera")) {
        saveManager = SettingsStoreOf(*camera);
    }
    // Listeners go only to buttons already in productButtons, so the scene has to fill the list
    // before this runs. The id is copied from the object's name here; renaming the object later
    // does not change what its button buys.
    for (auto& b : productButtons) {
        eng::Button* button = b.get();
        if (!button) continue;
        eng::Ref<ShopController> self(this);
        const std::string id = button->gameObject().name();
        button->onClick.AddListener([self, id] {
            if (ShopController* s = self.get()) s->Buy(id);
        });
    }
}

bool ShopController::English() const {
    return SettingsWantEnglish(saveManager ? saveManager : FindSettingsStore());
}

void ShopController::ShowShop(const std::string& diamonds) {
    if (eng::Text* t = diamondText.get()) t->text = diamonds;
    Store* store = Store::Current();
    if (!store) {
        ShowAvailable(false);
        return;
    }
    // Has to come before the question: a store may answer within CheckAvailable, and its "no"
    // would then be overwritten. It also brings back products that an earlier opening without a
    // store had hidden.
    ShowAvailable(true);  // until the store says otherwise
    eng::Ref<ShopController> self(this);
    store->CheckAvailable([self](bool available) {
        if (ShopController* s = self.get()) s->ShowAvailable(available);
    });
}

void ShopController::ShowAvailable(bool available) {
    for (auto& b : productButtons) {
        if (eng::Button* button = b.get()) button->gameObject().SetActive(available);
    }
    if (eng::GameObject* o = unavailableText.get()) o->SetActive(!available);
}

void ShopController::Buy(const std::string& productId) {
    if (buying_) return;  // one purchase at a time: a second tap does nothing
    Store* store = Store::Current();
    if (!store) {
        DialogController::Show(UiTexts::Get("shop.notAvailable", English()));
        return;
    }
    SoundsController::Click();
    // Set before the store is called, because a store may report failure within Purchase itself.
    // Set afterwards, the flag would stay true and block later taps.
    buying_ = true;
    eng::Ref<ShopController> self(this);
    store->Purchase(
        productId, ShopCatalogue::PriceOf(productId),
        [self](const StoreProduct& product) {
            if (ShopController* s = self.get()) s->BuyProduct(product);
        },
        [self](const StoreProduct& product, const std::string& reason) {
            if (ShopController* s = self.get()) s->BuyProductFail(product, reason);
        });
}

void ShopController::BuyProduct(const StoreProduct& product) {
    buying_ = true;
    // AddPlayerDiamond takes the receipt from this field, so it has to be stored before that call.
    receipt_ = product.receipt;
    AddPlayerDiamond(ShopCatalogue::DiamondsOf(product.id));
}

void ShopController::BuyProductFail(const StoreProduct& product,
                                    const std::string& purchaseFailureReason) {
    buying_ = false;
    const PurchaseFailureReason reason = ParseFailureReason(purchaseFailureReason);
    // Parsing turns an unfamiliar name into Unknown, so the text is compared too, to tell it from
    // a store that really said "Unknown". A reason such as "StoreClosed" is logged as unfamiliar,
    // and the dialog shows "Unknown".
    if (reason == PurchaseFailureReason::Unknown && purchaseFailureReason != "Unknown") {
        eng::Debug::Log("ShopController.BuyProductFail : " + product.id +
                        ": a reason the game does not know: " + purchaseFailureReason);
    } else {
        eng::Debug::Log("ShopController.BuyProductFail : " + product.id + ": " +
                        purchaseFailureReason);
    }
    DialogController::Show(
        UiTexts::Fill(UiTexts::Get("shop.purchaseFailed", English()), {{"reason", Name(reason)}}));
}

void ShopController::AddPlayerDiamond(int value) {
    if (eng::GameObject* l = loading.get()) l->SetActive(true);
    cloud::AddUserDimondVirtualCurrency params;
    params.amount = std::to_string(value);
    params.receipt = receipt_;
    CallCloudFunction(params, WhileAlive(this, &ShopController::OnAddPlayerDiamondSuccess),
                      WhileAlive(this, &ShopController::OnAddPlayerDiamondError));
}

void ShopController::OnAddPlayerDiamondSuccess(const CloudFunctionResult& result) {
    // The panel is freed before the answer is read, so an unreadable answer does not leave it
    // blocked.
    buying_ = false;
    receipt_.clear();
    if (eng::GameObject* l = loading.get()) l->SetActive(false);
    LogBackendSuccess("OnAddPlayerDiamondSuccess", result.ResultText());
    VirtualCurrency currency;
    std::string why;
    if (!ReadResult(result, currency, why)) {
        DialogController::Show(UiTexts::Get("common.badAnswer", English()));
        eng::Debug::Log("OnAddPlayerDiamondError : VirtualCurrency: " + why);
        return;
    }
    // diamond is the amount just added and goes into the message; playerDiamond is the resulting
    // balance and replaces the figure ShowShop put up.
    DialogController::Show(UiTexts::Fill(UiTexts::Get("shop.gotDiamonds", English()),
                                         {{"diamond", std::to_string(currency.diamond)}}));
    if (eng::Text* t = diamondText.get()) t->text = std::to_string(currency.playerDiamond);
}

void ShopController::OnAddPlayerDiamondError(const BackendError& error) {
    buying_ = false;
    receipt_.clear();
    if (eng::GameObject* l = loading.get()) l->SetActive(false);
    ShowBackendErrorDialog(error);
}

}  // namespace gg
