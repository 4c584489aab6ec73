/*
 * Runs one purchase at a time, guarded by two flags that are never both set. Purchase keeps the
 * product and callbacks and sets open_; Confirm trades open_ for waiting_ until the server
 * answers; Cancel ends a purchase whose sheet is still up. Each ending clears its flag before it
 * calls back, so a Purchase made from inside a callback is not refused as pending.
 */
#include "game/hub/DevelopmentStore.h"

#include "client/net/BackendService.h"
#include "client/ui/SoundsController.h"
#include "engine/Log.h"

namespace gg {

// Uninstalls here as well as in OnDestroy, so that the shop is not left with a pointer to a dead
// object.
DevelopmentStore::~DevelopmentStore() {
    Store::Uninstall(this);
}

void DevelopmentStore::Awake() {
    if (!Store::Current()) Store::Install(this);
    // The listeners hold a reference that is checked at each click instead of a bare pointer, as a
    // click may come after this object is gone.
    eng::Ref<DevelopmentStore> self(this);
    if (eng::Button* b = confirmBtn.get()) {
        b->onClick.AddListener([self] {
            if (DevelopmentStore* s = self.get()) s->Confirm();
        });
    }
    if (eng::Button* b = cancelBtn.get()) {
        b->onClick.AddListener([self] {
            if (DevelopmentStore* s = self.get()) s->Cancel();
        });
    }
    if (eng::GameObject* s = sheet.get()) s->SetActive(false);
}

void DevelopmentStore::OnDestroy() {
    Store::Uninstall(this);
}

void DevelopmentStore::CheckAvailable(Availability answer) {
    BackendService* service = BackendService::Instance();
    // A signed-out player gets false at once, before this call returns and without a request.
    if (!service || !service->IsLoggedIn()) {
        if (answer) answer(false);
        return;
    }
    eng::Ref<DevelopmentStore> self(this);
    service->StoreRequest(
        "status", nlohmann::ordered_json::object(),
        [self, answer](const nlohmann::ordered_json& reply) {
            const auto it = reply.find("available");
            // Only a JSON true counts. A missing field or the string "true" reads as not
            // available, and the type check keeps get<bool> from throwing.
            const bool available = it != reply.end() && it->is_boolean() && it->get<bool>();
            if (self.get() && answer) answer(available);
        },
        [self, answer](const BackendError& error) {
            eng::Debug::Log("DevelopmentStore.CheckAvailable : " + error.GenerateErrorReport());
            if (self.get() && answer) answer(false);
        });
}

void DevelopmentStore::Purchase(const std::string& productId, const std::string& price,
                                Purchased onPurchased, Failed onFailed) {
    // The refusal goes to the new caller's onFailed; the product and callbacks of the running
    // purchase stay untouched.
    if (open_ || waiting_) {
        if (onFailed)
            onFailed({productId, ""}, Name(PurchaseFailureReason::ExistingPurchasePending));
        return;
    }
    product_ = {productId, ""};
    onPurchased_ = std::move(onPurchased);
    onFailed_ = std::move(onFailed);
    if (eng::Text* t = productText.get()) t->text = productId;
    if (eng::Text* t = priceText.get()) t->text = price;
    if (eng::GameObject* s = sheet.get()) s->SetActive(true);
    open_ = true;
}

void DevelopmentStore::Cancel() {
    // Confirm closes the sheet, so a checkout already sent can no longer be cancelled here.
    if (!open_) return;
    SoundsController::Click();
    Finish();
    Failed failed = std::move(onFailed_);
    onPurchased_ = nullptr;
    if (failed) failed(product_, Name(PurchaseFailureReason::UserCancelled));
}

void DevelopmentStore::Confirm() {
    if (!open_ || waiting_) return;
    SoundsController::Click();
    Finish();
    BackendService* service = BackendService::Instance();
    if (!service) {
        Failed failed = std::move(onFailed_);
        if (failed) failed(product_, Name(PurchaseFailureReason::PurchasingUnavailable));
        return;
    }
    // Set before the request is sent: open_ is already false, so this flag alone now blocks a
    // second purchase, and an answer that came at once could still clear it.
    waiting_ = true;
    eng::Ref<DevelopmentStore> self(this);
    nlohmann::ordered_json body = {{"productId", product_.id}};
    service->StoreRequest(
        "checkout", body,
        [self](const nlohmann::ordered_json& reply) {
            DevelopmentStore* s = self.get();
            if (!s) return;
            s->waiting_ = false;
            const auto it = reply.find("receipt");
            // Both callbacks leave the members before either runs, because a Purchase made inside
            // one stores its own there.
            Purchased purchased = std::move(s->onPurchased_);
            Failed failed = std::move(s->onFailed_);
            // Only a non-empty string receipt completes the purchase; any other reply fails it as
            // Unknown.
            if (it == reply.end() || !it->is_string() || it->get<std::string>().empty()) {
                eng::Debug::Log("DevelopmentStore.Confirm : the checkout answered no receipt");
                if (failed) failed(s->product_, Name(PurchaseFailureReason::Unknown));
                return;
            }
            s->product_.receipt = it->get<std::string>();
            if (purchased) purchased(s->product_);
        },
        [self](const BackendError& error) {
            DevelopmentStore* s = self.get();
            if (!s) return;
            s->waiting_ = false;
            eng::Debug::Log("DevelopmentStore.Confirm : " + error.GenerateErrorReport());
            PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
            // Two server error names have a store reason of their own; all others stay Unknown.
            if (error.error == "StoreUnavailable") {
                reason = PurchaseFailureReason::PurchasingUnavailable;
            } else if (error.error == "InvalidParameter") {
                reason = PurchaseFailureReason::ProductUnavailable;
            }
            Failed failed = std::move(s->onFailed_);
            s->onPurchased_ = nullptr;
            if (failed) failed(s->product_, Name(reason));
        });
}

// Leaves the product and callbacks alone, since both callers still need them afterwards.
void DevelopmentStore::Finish() {
    open_ = false;
    if (eng::GameObject* s = sheet.get()) s->SetActive(false);
}

}  // namespace gg
