#pragma once
// The development store: a stand-in for a device store in the browser. A
// purchase opens its checkout sheet (the product, its price and the note that
// this is a test purchase and no money moves) with confirm and cancel; confirm
// asks the server's development store for a receipt of the signed-in player,
// which the shop hands to the backend like any store's receipt. The server
// sells only where its settings turn the development store on; elsewhere the
// store says it is not available.
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "game/hub/Store.h"

namespace gg {

class DevelopmentStore : public eng::Component, public Store {
public:
    eng::Ref<eng::GameObject> sheet;  // the checkout sheet, hidden until a purchase
    eng::Ref<eng::Text> productText, priceText;
    eng::Ref<eng::Button> confirmBtn, cancelBtn;

    ~DevelopmentStore() override;
    // Becomes the store the shop uses, unless another was installed first.
    void Awake() override;
    void OnDestroy() override;

    void CheckAvailable(Availability answer) override;
    void Purchase(const std::string& productId, const std::string& price, Purchased onPurchased,
                  Failed onFailed) override;

    void Confirm();
    void Cancel();

private:
    void Finish();
    bool open_ = false;     // the sheet is up
    bool waiting_ = false;  // a checkout is on its way
    StoreProduct product_;
    Purchased onPurchased_;
    Failed onFailed_;
};

}  // namespace gg
